/*
 * Draws the first-run screen from a model it owns and turns clicks and keys into calls on that
 * model. Header and footer are built once, while the cards between them are discarded and built
 * anew by rebuild() whenever the model emits changed() or the language switches. A card therefore
 * reads the model only while it is being made and keeps no state to update later. The terms sheet
 * is handled apart from the cards: syncLicenseSheet() opens or closes it until it agrees with a
 * flag in the model. makeWelcomeView() must install the services before the view is shown, because
 * the first show starts the search.
 */
#include "help/ui/welcome_view.h"

#include "app/app_state.h"
#include "app/ui/orvel_logo.h"
#include "app/web_services/web_links.h"
#include "base/app_language.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "help/system_language_strings.h"
#include "help/ui/middle_elided_label.h"
#include "help/ui/neutrino_license_sheet.h"
#include "help/ui/rounded_box.h"
#include "help/ui/row_button.h"
#include "synthesis/neutrino_folder_verdict.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The lookup happens at the time of the call, so text set once from this result stays in the old
// language until someone sets it again.
QString localized(const char *key)
{
    return AppLanguage::shared().localized(QString::fromUtf8(key));
}

StudioLabel *text(const QString &source, StudioLabel::Text kind, double size, StudioColor color,
                  QWidget *parent, bool wraps = false)
{
    auto *label = new StudioLabel(source, kind, size, color, parent);
    label->setWordWrap(wraps);
    return label;
}

// Hands the key itself to the label, marked LookedUp. Text that is already translated or comes
// from data, such as a path or an error, goes through asWritten() instead.
StudioLabel *lookedUp(const char *key, double size, StudioColor color, QWidget *parent,
                      bool wraps = false)
{
    return text(QString::fromUtf8(key), StudioLabel::Text::LookedUp, size, color, parent, wraps);
}

StudioLabel *asWritten(const QString &shown, double size, StudioColor color, QWidget *parent,
                       bool wraps = false)
{
    return text(shown, StudioLabel::Text::AsWritten, size, color, parent, wraps);
}

// Returns the same pointer with its own type, so a call can sit inside addWidget(). A widget holds
// one graphics effect at a time, so fading it twice replaces the first opacity and does not
// multiply the two.
template <typename W> W *faded(W *widget, double opacity)
{
    auto *effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
    return widget;
}

// Installs the layout on `owner`, which can have only one, so call this once for each widget.
// Leaving out the margins gives zero on all sides, not the style's default.
QVBoxLayout *column(QWidget *owner, int spacing, QMargins margins = {})
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

// Unlike column(), this layout has no owner yet. It must be passed to addLayout(), which takes it
// over, and the widgets put in it need an explicit parent from the caller.
QVBoxLayout *stack(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// The symbol of a status mark in a column 18 points wide.
SymbolLabel *mark(const char *symbol, StudioColor color, QWidget *parent)
{
    auto *label = new SymbolLabel(QString::fromLatin1(symbol), 13, color, parent);
    // The fixed width keeps the texts of successive rows on one left edge even though the symbols
    // differ in width.
    label->setFixedWidth(18);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The card that heads a folder or a set-up: a success seal, or for a
// folder that is not NEUTRINO the same card in the danger colour, with the
// folder to choose instead under the path when there is one.
QWidget *headingCard(const QString &title, const QString &detail, bool success, const QString &hint,
                     QWidget *parent)
{
    // One tone serves the fill at 0.08, the outline at 0.4 and the seal at full strength, so
    // success and failure differ in hue but not in layout.
    const StudioColor tone = success ? StudioColor::StudioSuccess : StudioColor::StudioDanger;
    auto *card = new RoundedBox(8, tone, 0.08, RoundedBox::Outline{tone, 0.4, 1}, parent);
    card->setObjectName(success ? QStringLiteral("successCard") : QStringLiteral("failureCard"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    auto *seal = new SymbolLabel(success ? QStringLiteral("checkmark.seal.fill")
                                         : QStringLiteral("xmark.octagon.fill"),
                                 20, tone, card);
    seal->setObjectName(QStringLiteral("headingMark"));
    row->addWidget(seal);
    auto *texts = stack(2);
    auto *titleLabel = asWritten(title, 14, StudioColor::StudioText, card);
    titleLabel->setObjectName(QStringLiteral("headingTitle"));
    titleLabel->setWeight(QFont::Bold);
    texts->addWidget(titleLabel);
    auto *detailLabel = new MiddleElidedLabel(detail, 2, 13, StudioColor::StudioTextTertiary, card);
    // This object name stays the same on the failure card, so code that finds the path line by
    // name must not take it as a sign of success. The card's own name tells the two apart.
    detailLabel->setObjectName(QStringLiteral("successDetail"));
    detailLabel->setMonospace(true);
    texts->addWidget(detailLabel);
    // An empty hint adds no label at all, because an empty one would still take up a line and the
    // spacing above it.
    if (!hint.isEmpty()) {
        auto *hintLabel = asWritten(hint, 13, StudioColor::StudioText, card, true);
        hintLabel->setObjectName(QStringLiteral("folderHint"));
        texts->addWidget(hintLabel);
    }
    row->addLayout(texts, 1);
    return card;
}

// Passes an empty hint, so the card has just its title and detail line.
QWidget *successCard(const QString &title, const QString &detail, QWidget *parent)
{
    return headingCard(title, detail, true, {}, parent);
}

// A failed check changes both the mark and the text: a red cross beside a label in the tertiary
// colour, so the missing item recedes while its mark stands out.
QWidget *checkRow(bool ok, const char *key, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("checkRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ok ? mark("checkmark.circle.fill", StudioColor::StudioSuccess, row)
                         : mark("xmark.circle.fill", StudioColor::StudioDanger, row));
    layout->addWidget(lookedUp(key, 13,
                               ok ? StudioColor::StudioText : StudioColor::StudioTextTertiary, row));
    layout->addStretch(1);
    return row;
}

QWidget *voicesRow(const NEUTRINOInstallationFinder::InstallationStatus &status, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("voicesRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Having no characters is a warning here, not the danger mark that checkRow() uses for a
    // missing program. A count of 3 gives the success mark and "3件" in Japanese; a count of 0
    // gives the warning mark and "なし".
    const bool any = status.characterCount >= 1;
    auto *symbol = any ? mark("checkmark.circle.fill", StudioColor::StudioSuccess, row)
                       : mark("exclamationmark.circle.fill", StudioColor::StudioWarning, row);
    symbol->setObjectName(QStringLiteral("voicesMark"));
    // Aligned to the top so the mark stays beside the count when the list of names wraps over
    // several lines.
    layout->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = stack(2);
    const QString count = any ? localizedFormat(QStringLiteral("%d件"), status.characterCount)
                              : localized("なし");
    auto *summary = asWritten(localized("キャラクター: ") + count, 13, StudioColor::StudioText, row);
    summary->setObjectName(QStringLiteral("voicesCount"));
    texts->addWidget(summary);
    // Tested apart from the count, so a status that has a count but no names still shows its
    // summary line.
    if (!status.characterNames.isEmpty()) {
        auto *names = asWritten(status.characterNames.join(QStringLiteral(", ")), 13,
                                StudioColor::StudioTextTertiary, row, true);
        names->setObjectName(QStringLiteral("voicesNames"));
        texts->addWidget(names);
    }
    layout->addLayout(texts, 1);
    return row;
}

// One of the Not found card's large choices: a symbol, one or two lines,
// and room to the right.
RowButton *choiceButton(std::optional<StudioColor> fill, std::optional<StudioColor> outline,
                        QWidget *parent)
{
    auto *button = new RowButton(fill, outline, parent);
    button->row()->setContentsMargins(14, 10, 14, 10);
    return button;
}

} // namespace

WelcomeView::WelcomeView(AppState &state, WelcomeModel::Services services, QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<WelcomeModel>(state, std::move(services)))
{
    // The size never changes, so content that grows, through a long candidate list or larger text,
    // has to scroll between the fixed header and footer.
    setFixedSize(kWidth, kHeight);
    auto *root = column(this, 0);
    root->addWidget(makeHeader());
    root->addWidget(makeHairline(this));

    auto *area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("welcomeScroll"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width, which the wrapping labels need since
    // horizontal scrolling is off. Extra height goes to the vertical scroll bar.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    m_content = new QWidget(area);
    m_content->setAutoFillBackground(false);
    // QScrollArea expects the widget's layout to be in place before setWidget(), so keep this
    // order.
    m_contentLayout = column(m_content, 16, {20, 20, 20, 20});
    area->setWidget(m_content);
    root->addWidget(area, 1);

    root->addWidget(makeHairline(this));
    root->addWidget(makeFooter());

    // changed() also covers the terms flag, so opening or closing the sheet rebuilds the cards
    // too. Each call here must cope with a change that does not concern it.
    connect(m_model.get(), &WelcomeModel::changed, this, [this] {
        rebuild();
        syncLicenseSheet();
    });
    // The button's text was translated once when it was made, so it is set again by hand. The
    // cards get their new strings by being rebuilt, and the title in the header has its own
    // connection.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        m_laterButton->setText(localized("あとで"));
        rebuild();
    });

    // Shortcuts of the view itself, so they also work inside the dialog
    // that hosts it.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, &WelcomeView::pressDefault);
    // Escape does the same as the "あとで" button: it ends the screen without taking a folder.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated,
            m_model.get(), &WelcomeModel::later);
    // No changed() has been emitted yet, so the first set of cards is built here. With nothing
    // detected so far, a model without a shipped engine starts on the Not found card.
    rebuild();
}

// Static, so it needs no view of its own: the widget passed in only serves to find the window that
// the folder panel belongs to.
WelcomeModel::Services WelcomeView::standardServices(QWidget *panelParent)
{
    WelcomeModel::Services services;
    services.home = QDir::homePath();
    // The lambda may outlive the widget. QPointer turns null when the widget is destroyed, and the
    // panel then opens without a parent instead of using a dangling pointer.
    QPointer<QWidget> owner(panelParent);
    services.chooseFolder = [owner]() -> std::optional<QString> {
        QFileDialog panel(owner ? owner->window() : nullptr);
        // The strings are looked up inside the lambda, so each opening of the panel uses the
        // language in force at that moment.
        prepareFilePanel(panel, localized("NEUTRINOフォルダを選択（bin/ と model/ を含む親フォルダ）"));
        panel.setFileMode(QFileDialog::Directory);
        panel.setOption(QFileDialog::ShowDirsOnly);
        panel.setLabelText(QFileDialog::Accept, localized("選択"));
        // exec() blocks in a nested event loop until the panel closes. Cancelling, or accepting
        // with nothing selected, gives nullopt, which WelcomeModel::chooseFolder() takes as "leave
        // everything as it was".
        if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
            return std::nullopt;
        return panel.selectedFiles().first();
    };
    services.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return services;
}

// Runs on each show, including when the window comes back from being minimised. That is fine
// because appear() refreshes the status each time but starts its automatic search only once.
void WelcomeView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->appear();
}

// The colour is asked for at every paint, so a change of appearance needs only a repaint and no
// stored brush.
void WelcomeView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioBackground));
}

QWidget *WelcomeView::makeHeader()
{
    auto *header = new QWidget(this);
    auto *layout = column(header, 10, {24, 22, 24, 18});
    layout->addWidget(new OrvelLogo(72, header), 0, Qt::AlignHCenter);
    auto *titles = stack(2);
    // The title style is a fixed size: it does not follow the text size.
    auto *title = new QLabel(header);
    title->setObjectName(QStringLiteral("welcomeTitle"));
    // Used for the first styling and again on each appearance or language change, so font, colour
    // and text are all set in this one place. It captures the label's pointer by value because it
    // outlives this function.
    auto restyle = [title] {
        QFont font = fixedFont(22, title->font());
        font.setBold(true);
        title->setFont(font);
        QPalette palette = title->palette();
        palette.setColor(QPalette::WindowText, StudioLook::color(StudioColor::StudioText));
        title->setPalette(palette);
        title->setText(localized("Orvel へようこそ"));
    };
    restyle();
    // The title is the context object of both connections, so they end when the label is destroyed
    // and the captured pointer is never used after that.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, title, restyle);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, title, restyle);
    titles->addWidget(title, 0, Qt::AlignHCenter);
    auto *subtitle = lookedUp("AI歌声合成 NEUTRINO のための、上品なピアノロールエディタ", 14,
                              StudioColor::StudioTextTertiary, header);
    subtitle->setAlignment(Qt::AlignHCenter);
    // Longer translations at the larger sizes take a second line.
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    layout->addLayout(titles);
    return header;
}

QWidget *WelcomeView::makeFooter()
{
    auto *footer = new QWidget(this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(12, 12, 12, 12);
    auto *link = new RowButton({}, {}, footer);
    link->setObjectName(QStringLiteral("termsLink"));
    // Expanding, together with the stretch of 1 below, gives the link all the width that the
    // button leaves. Its text can then wrap instead of widening the footer.
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    link->row()->setContentsMargins(0, 0, 0, 0);
    link->row()->addWidget(lookedUp("NEUTRINO の利用について（当社による要約）を確認", 13,
                                    StudioColor::StudioTextTertiary, link, true),
                           1);
    // Only sets the flag. The sheet itself appears when the resulting changed() reaches
    // syncLicenseSheet(), and a click while the flag is already set does nothing.
    connect(link, &QAbstractButton::clicked, m_model.get(),
            [this] { m_model->setShowLicenseSheet(true); });
    row->addWidget(link, 1);
    m_laterButton = new StudioButton(localized("あとで"), StudioButton::Kind::Standard, footer);
    m_laterButton->setObjectName(QStringLiteral("laterButton"));
    connect(m_laterButton, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::later);
    row->addWidget(m_laterButton);
    return footer;
}

void WelcomeView::rebuild()
{
    // The old cards go once the click that changed the model has returned.
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        // The stretch at the end of the layout is an item without a widget, so it needs only the
        // delete below. Deleting an item does not delete its widget, which is why the widget is
        // dealt with separately.
        if (QWidget *widget = item->widget()) {
            // Hidden at once because the deferred deletion waits for the event loop. Until then
            // the old card would still be painted in the same place as its replacement.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // Cleared before the new card is made, since some cards set no default button. Otherwise
    // Return would still refer to a button of the discarded card.
    m_defaultButton = nullptr;
    m_contentLayout->addWidget(makeMainCard());
    // Placed under the main card rather than instead of it, so after a failed save the user can
    // still try again, choose another folder or leave.
    if (const std::optional<QString> &error = m_model->saveError()) {
        auto *line = asWritten(localizedFormat(QStringLiteral("設定を保存できませんでした（%@）"), *error),
                               13, StudioColor::StudioDanger, m_content, true);
        line->setObjectName(QStringLiteral("saveError"));
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        m_contentLayout->addWidget(line);
    }
    if (m_model->showsCandidateList())
        m_contentLayout->addWidget(makeCandidateList());
    // Takes up the spare height, so short content stays at the top instead of being spread over
    // the area.
    m_contentLayout->addStretch(1);
}

QWidget *WelcomeView::makeMainCard()
{
    // The three built-in states share one function, which switches on the state again. Not found
    // leaves the switch and reaches the return below, so each path yields a card.
    switch (m_model->mainCard()) {
    case WelcomeModel::MainCard::BuiltInIdle:
    case WelcomeModel::MainCard::BuiltInRunning:
    case WelcomeModel::MainCard::BuiltInDone:
        return makeBuiltInCard();
    case WelcomeModel::MainCard::Found:
        return makeDetectedCard();
    case WelcomeModel::MainCard::NotFound:
        break;
    }
    return makeNotFoundCard();
}

// Makes one of three cards under a common outer widget. Its object name tells which state it
// shows, and only the finished state gives Return a button to press.
QWidget *WelcomeView::makeBuiltInCard()
{
    const AppState &state = m_model->state();
    auto *card = new QWidget(m_content);
    auto *layout = column(card, 14);
    switch (m_model->mainCard()) {
    case WelcomeModel::MainCard::BuiltInRunning: {
        card->setObjectName(QStringLiteral("builtInRunning"));
        auto *bar = new QProgressBar(card);
        bar->setObjectName(QStringLiteral("setupProgress"));
        bar->setRange(0, 1000);
        // Clamped first, so a value outside 0 to 1 cannot leave the bar's range. A progress of
        // 0.4567 becomes 457 of 1000, and 1.2 becomes 1000. The range of 1000 lets the bar move in
        // tenths of a percent.
        bar->setValue(int(std::lround(std::clamp(state.bundledSetupProgress(), 0.0, 1.0) * 1000)));
        bar->setTextVisible(false);
        layout->addWidget(bar);
        // The stage text is shown as the application state gives it. The same text becomes the
        // failure line on the idle card if the set-up ends without success.
        auto *stage = asWritten(state.bundledSetupStage(), 13, StudioColor::StudioTextTertiary, card);
        stage->setObjectName(QStringLiteral("setupStage"));
        stage->setAlignment(Qt::AlignHCenter);
        layout->addWidget(stage);
        break;
    }
    case WelcomeModel::MainCard::BuiltInDone: {
        card->setObjectName(QStringLiteral("builtInDone"));
        layout->addWidget(successCard(
            localized("セットアップ完了"),
            localized("音声合成エンジンが組み込まれています。すぐに使い始められます。"), card));
        auto *begin = new StudioButton(localized("はじめる"), StudioButton::Kind::Primary, card);
        begin->setObjectName(QStringLiteral("beginButton"));
        connect(begin, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::begin);
        layout->addWidget(begin, 0, Qt::AlignHCenter);
        m_defaultButton = begin;
        break;
    }
    // The idle state, which is also where a failed set-up returns, so the start button doubles as
    // the way to try again.
    default: {
        card->setObjectName(QStringLiteral("builtInIdle"));
        auto *info = new RoundedBox(8, StudioColor::StudioRaised, 1.0, {}, card);
        auto *row = new QHBoxLayout(info);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        row->addWidget(new SymbolLabel(QStringLiteral("wand.and.stars"), 20,
                                       StudioColor::StudioAccent, info));
        auto *texts = stack(2);
        auto *title = lookedUp("ゼロセットアップ版", 14, StudioColor::StudioText, info);
        title->setWeight(QFont::Bold);
        texts->addWidget(title);
        texts->addWidget(lookedUp(
            "音声合成エンジンが同梱されています。ボタンを押すだけで使い始められます。", 13,
            StudioColor::StudioTextTertiary, info, true));
        // A failed set-up says why until the next one starts.
        if (const std::optional<QString> &failure = m_model->setupFailureLine()) {
            auto *line = asWritten(*failure, 13, StudioColor::StudioDanger, info, true);
            line->setObjectName(QStringLiteral("setupFailure"));
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        layout->addWidget(info);
        // Not registered as the default button, so pressDefault() finds nothing on this card and
        // the set-up waits for a click.
        auto *start = new StudioButton(localized("セットアップを開始"), StudioButton::Kind::Primary, card);
        start->setObjectName(QStringLiteral("startSetupButton"));
        // The model emits changed() before this click has returned, which replaces the card that
        // holds the button. The deferred deletion in rebuild() keeps the button alive until then.
        connect(start, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::startBundledSetup);
        layout->addWidget(start, 0, Qt::AlignHCenter);
        break;
    }
    }
    return card;
}

// Shows a folder the search found, or one chosen by hand that failed the check. In the second case
// the heading turns to the danger colour and the rows below show what is missing.
QWidget *WelcomeView::makeDetectedCard()
{
    // Path and status are both set whenever mainCard() says Found. The fallbacks only keep the
    // function defined if it is called at another time.
    const QString path = m_model->detectedPath().value_or(QString());
    const auto status = m_model->detectedStatus().value_or(
        NEUTRINOInstallationFinder::InstallationStatus{});
    auto *card = new QWidget(m_content);
    card->setObjectName(QStringLiteral("foundCard"));
    auto *layout = column(card, 14);
    const NEUTRINOFolderVerdict verdict = NEUTRINOFolderVerdict::ofStatus(status);
    layout->addWidget(headingCard(verdict.heading(), path, verdict.found(), verdict.hint(), card));

    auto *checks = new RoundedBox(8, StudioColor::StudioRaised, 1.0, {}, card);
    auto *rows = column(checks, 6, {12, 12, 12, 12});
    rows->addWidget(checkRow(status.hasNEUTRINO, "NEUTRINO 推論エンジン", checks));
    rows->addWidget(checkRow(status.hasMusicXMLtoLabel, "MusicXMLtoLabel", checks));
    rows->addWidget(voicesRow(status, checks));
    layout->addWidget(checks);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *use = new StudioButton(localized("これを使う"), StudioButton::Kind::Primary, card);
    use->setObjectName(QStringLiteral("useButton"));
    // A folder that failed the check can be looked at but not taken. This also stops Return,
    // because pressDefault() ignores a disabled button.
    use->setEnabled(status.isValid);
    // The path is captured by value, so the button takes the folder that this card displays even
    // if the model's detected path changes before the card is replaced.
    connect(use, &QAbstractButton::clicked, m_model.get(), [this, path] { m_model->useFolder(path); });
    buttons->addWidget(use);
    auto *other = new StudioButton(localized("別のフォルダを指定"), StudioButton::Kind::Standard, card);
    other->setObjectName(QStringLiteral("chooseButton"));
    connect(other, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::chooseFolder);
    buttons->addWidget(other);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_defaultButton = use;
    return card;
}

// Offers three ways on, in falling visual weight: a filled download button, an outlined one for
// choosing by hand, and a plain one for searching again. None becomes the default, so Return does
// nothing here.
QWidget *WelcomeView::makeNotFoundCard()
{
    auto *card = new QWidget(m_content);
    card->setObjectName(QStringLiteral("notFoundCard"));
    auto *layout = column(card, 14);

    auto *message = new RoundedBox(8, StudioColor::StudioRaised, 1.0, {}, card);
    auto *messageLayout = column(message, 8, {14, 14, 14, 14});
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new SymbolLabel(QStringLiteral("info.circle.fill"), 13,
                                        StudioColor::StudioAccent, message));
    auto *title = lookedUp("NEUTRINOのセットアップが必要です", 15, StudioColor::StudioText, message);
    title->setWeight(QFont::DemiBold);
    titleRow->addWidget(title, 1);
    messageLayout->addLayout(titleRow);
    // This paragraph follows the desktop's language, not Orvel's.
    auto *paragraph = asWritten(
        SystemLanguageStrings::lookup(QStringLiteral(
            "本アプリは、別途配布されている AI 歌声合成エンジン NEUTRINO を使用します。"
            "公式サイトから NEUTRINO をダウンロード・展開した上で、その場所を指定してください。")),
        14, StudioColor::StudioTextTertiary, message, true);
    paragraph->setObjectName(QStringLiteral("notFoundParagraph"));
    messageLayout->addWidget(paragraph);
    layout->addWidget(message);

    auto *choices = stack(10);
    auto *download = choiceButton(StudioColor::StudioAccent, {}, card);
    download->setObjectName(QStringLiteral("downloadButton"));
    download->row()->addWidget(new SymbolLabel(QStringLiteral("arrow.down.circle.fill"), 17,
                                               StudioColor::StudioFixedWhite, download));
    auto *downloadTexts = stack(1);
    auto *downloadTitle = lookedUp("公式サイトから NEUTRINO をダウンロード", 14,
                                   StudioColor::StudioFixedWhite, download);
    downloadTitle->setWeight(QFont::Bold);
    downloadTexts->addWidget(downloadTitle);
    // Taken from the same URL function that openNeutrinoSite() opens, so the caption and the page
    // the button leads to cannot drift apart.
    auto *host = asWritten(SystemLanguageStrings::lookup(neutrinoSiteURL().host()), 13,
                           StudioColor::StudioFixedWhite, download);
    host->setObjectName(QStringLiteral("siteHost"));
    // Fading the white text to 0.7 sets it below the title without needing another colour that
    // suits the accent fill.
    downloadTexts->addWidget(faded(host, 0.7));
    download->row()->addLayout(downloadTexts, 1);
    download->row()->addWidget(faded(new SymbolLabel(QStringLiteral("arrow.up.right.square"), 13,
                                                     StudioColor::StudioFixedWhite, download),
                                     0.7));
    connect(download, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::openNeutrinoSite);
    choices->addWidget(download);

    auto *manual = choiceButton(StudioColor::StudioRaised, StudioColor::StudioHairline, card);
    manual->setObjectName(QStringLiteral("manualButton"));
    manual->row()->addWidget(new SymbolLabel(QStringLiteral("folder.badge.questionmark"), 17,
                                             StudioColor::StudioText, manual));
    auto *manualTexts = stack(1);
    auto *manualTitle = lookedUp("既に NEUTRINO を持っている", 14, StudioColor::StudioText, manual);
    manualTitle->setWeight(QFont::Bold);
    manualTexts->addWidget(manualTitle);
    manualTexts->addWidget(
        faded(lookedUp("フォルダの場所を手動で指定", 13, StudioColor::StudioText, manual), 0.7));
    manual->row()->addLayout(manualTexts, 1);
    // The same action as "別のフォルダを指定" on the Found card. A valid choice ends the screen if it can
    // be saved, and an invalid one brings up the Found card with its failed checks.
    connect(manual, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::chooseFolder);
    choices->addWidget(manual);

    auto *retry = choiceButton({}, {}, card);
    retry->setObjectName(QStringLiteral("retryButton"));
    retry->row()->addWidget(new SymbolLabel(QStringLiteral("magnifyingglass.circle.fill"), 17,
                                            StudioColor::StudioTextTertiary, retry));
    retry->row()->addWidget(
        lookedUp("もう一度自動検出を試す", 14, StudioColor::StudioTextTertiary, retry), 1);
    // Clicking again while a search is running has no effect, since runAutoDetect() returns early.
    // The cards change only when the result arrives.
    connect(retry, &QAbstractButton::clicked, m_model.get(), &WelcomeModel::runAutoDetect);
    choices->addWidget(retry);
    layout->addLayout(choices);
    return card;
}

// Lists the candidates the search left over, which rebuild() asks for only while no folder is
// detected. Rows keep the order of the model's list.
QWidget *WelcomeView::makeCandidateList()
{
    auto *list = new QWidget(m_content);
    list->setObjectName(QStringLiteral("candidateList"));
    auto *layout = column(list, 6);
    auto *heading = lookedUp("検出された候補", 13, StudioColor::StudioTextTertiary, list);
    heading->setWeight(QFont::Bold);
    layout->addWidget(heading);
    for (const NEUTRINOInstallationFinder::Candidate &candidate : m_model->allCandidates()) {
        auto *row = new RoundedBox(6, StudioColor::StudioRaised, 1.0, {}, list);
        row->setObjectName(QStringLiteral("candidateRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 8, 8, 8);
        rowLayout->addWidget(candidate.isValid
                                 ? new SymbolLabel(QStringLiteral("checkmark.circle.fill"), 13,
                                                   StudioColor::StudioSuccess, row)
                                 : new SymbolLabel(QStringLiteral("exclamationmark.circle"), 13,
                                                   StudioColor::StudioWarning, row));
        auto *path = new MiddleElidedLabel(candidate.path, 1, 13, StudioColor::StudioText, row);
        path->setMonospace(true);
        rowLayout->addWidget(path, 1);
        // Rows that failed the check keep their warning mark but get no button, so this list
        // offers only valid folders for use.
        if (candidate.isValid) {
            auto *use = new StudioButton(localized("使う"), StudioButton::Kind::Standard, row);
            use->setObjectName(QStringLiteral("candidateUseButton"));
            // The folder is copied into the lambda because the loop variable is a reference that
            // ends with its iteration, long before a click.
            connect(use, &QAbstractButton::clicked, m_model.get(),
                    [this, folder = candidate.path] { m_model->useFolder(folder); });
            rowLayout->addWidget(use);
        }
        layout->addWidget(row);
    }
    return list;
}

// Compares the wanted state with the actual one and acts only when they differ, so it may run
// after every change. A second call with the flag still set finds m_sheet filled and opens
// nothing.
void WelcomeView::syncLicenseSheet()
{
    if (m_model->showLicenseSheet() && !m_sheet) {
        auto *sheet = new QDialog(this);
        sheet->setWindowModality(Qt::WindowModal);
        // The dialog deletes itself when closed, and m_sheet, being a QPointer, then turns null by
        // itself. No other code needs to delete it.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->setWindowTitle(localized("NEUTRINO の利用について（当社による要約）"));
        auto *layout = column(sheet, 0);
        // The sheet's content does not close the dialog directly. It reports through the flag, and
        // the resulting changed() comes back here to do the closing.
        layout->addWidget(new NEUTRINOLicenseSheet(
            [this](bool presented) { m_model->setShowLicenseSheet(presented); }, {}, sheet));
        // Closed from its title bar: the flag follows.
        connect(sheet, &QDialog::finished, this, [this] { m_model->setShowLicenseSheet(false); });
        // Stored before open(), so a changed() that arrives while the dialog is opening finds it
        // and does not make a second one.
        m_sheet = sheet;
        sheet->open();
    } else if (!m_model->showLicenseSheet() && m_sheet) {
        QDialog *sheet = m_sheet;
        // Cleared before close(), because closing emits finished(), which sets the flag to false
        // once more. The flag already is false, so that call returns early and the exchange ends
        // there.
        m_sheet = nullptr;
        sheet->close();
    }
}

// The button is absent on cards that set none, hidden if its card has been replaced, and disabled
// for an invalid folder; in each case the key is ignored. Otherwise click() takes the same route
// as the mouse.
void WelcomeView::pressDefault()
{
    if (m_defaultButton && m_defaultButton->isVisible() && m_defaultButton->isEnabled())
        m_defaultButton->click();
}

QWidget *makeWelcomeView(AppState &state, std::function<void()> onFinished)
{
    // Made with empty services first, because the real ones need the view as the folder panel's
    // owner. They must be in place before the view is shown, as the automatic search reads the
    // home folder from them. The view has no parent yet, so the caller has to give it one or
    // delete it.
    auto *view = new WelcomeView(state, {});
    view->model().setServices(WelcomeView::standardServices(view));
    QObject::connect(&view->model(), &WelcomeModel::finished, view,
                     [onFinished = std::move(onFinished)] {
                         // Calling an empty std::function would throw, so a caller may pass none.
                         if (onFinished)
                             onFinished();
                     });
    return view;
}

} // namespace orvel
