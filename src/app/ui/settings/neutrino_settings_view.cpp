/*
 * Builds the settings page as a scrolled column of cards and keeps it in step with the app state,
 * the text size, the theme and the language. A folder picked by the user goes through
 * offerFolder(), which either stores it in the configuration or holds it in m_chosen as a rejected
 * choice. refreshFolder() then hands the shown folder to the check list, whose rowsChanged signal
 * leads to refreshVerdict(), and a rejected folder that passes later is taken from there. The
 * pickers write straight to the shared preferences, and refreshPickers() reads them back. The
 * cards must exist before either refresh runs, as both use them without a null check.
 */
#include "app/ui/settings/neutrino_settings_view.h"

#include "app/app_state.h"
#include "app/ui/settings/cleanup_policy_card.h"
#include "app/ui/settings/neutrino_folder_verdict_row.h"
#include "app/ui/settings/page_frame.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/theme_preference.h"
#include "base/ui/card_view.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/path_row_view.h"
#include "base/ui/section_header.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "editor/ui/dialog_user_prompts.h"
#include "validation/cleanup_policy_store.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// This Japanese text is also the key that the label looks up for the other languages.
const char *const kLanguageNotice =
    "標準のボタンやファイル選択の画面に反映するには、アプリの再起動が必要です。";

} // namespace

// Fills in the folder dialog, the launcher and the quit step; the remaining services keep their
// default values.
NEUTRINOSettingsView::Services NEUTRINOSettingsView::Services::standard()
{
    Services services;
    services.chooseFolder = [](QWidget *parent) -> std::optional<QString> {
        const AppLanguage &language = AppLanguage::shared();
        QFileDialog dialog(parent);
        prepareFilePanel(dialog, language.localized(QStringLiteral("NEUTRINOのルートフォルダを選択")));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setLabelText(QFileDialog::Accept, language.localized(QStringLiteral("選択")));
        // Cancelling and accepting without a selection both give no folder, which chooseFolder()
        // takes as no change.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    services.launcher = AppRelaunch::detachedLauncher();
    // The windows are asked to close before the application is told to quit.
    services.quit = [] {
        QApplication::closeAllWindows();
        QApplication::quit();
    };
    return services;
}

NEUTRINOSettingsView::NEUTRINOSettingsView(AppState &state, Services services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(std::move(services))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    m_items = new QVBoxLayout(column);
    m_items->setContentsMargins(24, 24, 24, 24);
    m_items->setSpacing(24);
    QScrollArea *page = pageFrame(column, kPageWidth);
    // A bar that is shown at all times keeps the column from changing width when the content grows
    // past the page.
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(page);

    const AppLanguage &language = AppLanguage::shared();
    auto *header = new SectionHeader(language.localized(QStringLiteral("NEUTRINO 設定")),
                                     QStringLiteral("folder.badge.gear"));
    // The header is the context of the connection, so the connection ends when the header is
    // destroyed.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, header, [header] {
        header->titleLabel()->setSource(
            AppLanguage::shared().localized(QStringLiteral("NEUTRINO 設定")));
    });
    m_items->addWidget(header);
    m_items->addWidget(folderCard());

    m_checkList = new DirectoryStatusView(m_services.checker);
    // The card says what the list finds, each time the list reads the disk.
    connect(m_checkList, &DirectoryStatusView::rowsChanged, this,
            &NEUTRINOSettingsView::refreshVerdict);
    m_items->addWidget(m_checkList);
    m_fixup = new NEUTRINOSetupFixupCard(m_services.fixup);
    // The folder is often the same after a check, so the counter is raised first: the token goes
    // from, say, "0-2" to "1-2", and the list receives an input that differs from the last.
    connect(m_fixup, &NEUTRINOSetupFixupCard::checked, this, [this] {
        ++m_folderCheckToken;
        refreshFolder();
    });
    m_items->addWidget(m_fixup);

    // A policy store given in the services takes precedence over the shared one.
    m_cleanup = new CleanupPolicyCard(m_services.cleanupPolicy ? *m_services.cleanupPolicy
                                                               : CleanupPolicyStore::shared());
    m_items->addWidget(m_cleanup);

    m_textSize = new QButtonGroup(this);
    m_items->addWidget(optionCard(
        QStringLiteral("textformat.size"), QStringLiteral("文字サイズ"),
        QStringLiteral("アプリ全体の文字の大きさを変えます。小さい画面では「大」「特大」が読みやすくな"
                       "ります（再起動不要）。"),
        m_textSize,
        {{int(TextScale::Size::Standard), QStringLiteral("標準")},
         {int(TextScale::Size::Large), QStringLiteral("大")},
         {int(TextScale::Size::XLarge), QStringLiteral("特大")}},
        true));
    // idClicked comes from a user's click and not from setChecked(), so refreshPickers() can set
    // the buttons without writing the preference again. The same holds for the theme and the
    // language below.
    connect(m_textSize, &QButtonGroup::idClicked, this,
            [](int id) { TextScale::shared().setSize(TextScale::Size(id)); });

    m_theme = new QButtonGroup(this);
    m_items->addWidget(optionCard(
        QStringLiteral("circle.lefthalf.filled"), QStringLiteral("テーマ"),
        QStringLiteral("アプリ全体の配色を切り替えます（即時反映・再起動不要）。"), m_theme,
        {{int(ThemePreference::Mode::Light), QStringLiteral("ライトテーマ")},
         {int(ThemePreference::Mode::Dark), QStringLiteral("ダークテーマ")}},
        false));
    connect(m_theme, &QButtonGroup::idClicked, this,
            [](int id) { ThemePreference::shared().setMode(ThemePreference::Mode(id)); });

    m_language = new QButtonGroup(this);
    // optionCard() hands back its inner column here, so that the notice and the restart button can
    // be added under the caption.
    QVBoxLayout *languageContent = nullptr;
    m_items->addWidget(optionCard(
        QStringLiteral("globe"), QStringLiteral("言語"),
        QStringLiteral("アプリの表示言語を切り替えます（即時反映・再起動不要）。"), m_language,
        {{int(AppLanguage::Lang::System), QStringLiteral("自動")},
         // The language names read the same in every language.
         {int(AppLanguage::Lang::Ja), QStringLiteral("=日本語")},
         {int(AppLanguage::Lang::En), QStringLiteral("=English")},
         {int(AppLanguage::Lang::Zh), QStringLiteral("=简体中文")},
         {int(AppLanguage::Lang::Ko), QStringLiteral("=한국어")}},
        true, &languageContent));
    connect(m_language, &QButtonGroup::idClicked, this,
            [](int id) { AppLanguage::shared().setLanguage(AppLanguage::Lang(id)); });
    auto *notice = new QHBoxLayout;
    notice->setSpacing(8);
    notice->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.circle"), 12,
                                      SettingsPalette::kWarning),
                      0, Qt::AlignTop);
    auto *noticeText = new StudioLabel(QString::fromUtf8(kLanguageNotice),
                                       StudioLabel::Text::LookedUp, 12,
                                       SettingsPalette::kTextTertiary);
    noticeText->setWordWrap(true);
    notice->addWidget(noticeText, 1);
    languageContent->addLayout(notice);
    auto *relaunch = new StudioButton(language.localized(QStringLiteral("アプリを再起動")));
    // The button is given finished text, not a key. Listing it with its key lets the language
    // handler label it again.
    m_lookedUpButtons.append({relaunch, QStringLiteral("アプリを再起動")});
    connect(relaunch, &QAbstractButton::clicked, this, [this] { relaunchApplication(); });
    auto *relaunchRow = new QHBoxLayout;
    relaunchRow->addWidget(relaunch);
    relaunchRow->addStretch(1);
    languageContent->addLayout(relaunchRow);
    m_relaunchMessage = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                        SettingsPalette::kError);
    m_relaunchMessage->setWordWrap(true);
    m_relaunchMessage->setVisible(false);
    languageContent->addWidget(m_relaunchMessage);

    m_ai = new AIConnectCard(m_services.ai);
    m_items->addWidget(m_ai);
    m_items->addStretch(1);

    // The last folder known to be stored. The handler below compares against it to tell a folder
    // set elsewhere from some other change of the configuration.
    m_folderInUse = m_state.config().neutrinoDirectory;
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::config &&
            m_state.config().neutrinoDirectory != m_folderInUse) {
            // Another window set the folder: what was chosen here is past.
            m_folderInUse = m_state.config().neutrinoDirectory;
            m_chosen.reset();
        }
        // A new fixup revision changes the token and not the folder, so the list is given its
        // input again for that as well.
        if (p == AppState::Property::config || p == AppState::Property::neutrinoFixupRevision)
            refreshFolder();
    });
    connect(&TextScale::shared(), &TextScale::sizeChanged, this,
            &NEUTRINOSettingsView::refreshPickers);
    connect(&ThemePreference::shared(), &ThemePreference::modeChanged, this,
            &NEUTRINOSettingsView::refreshPickers);
    // Buttons in m_lookedUpButtons are relabelled in place, while the folder row is destroyed and
    // built again by folderCard().
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        for (const auto &[button, key] : std::as_const(m_lookedUpButtons)) {
            button->setText(AppLanguage::shared().localized(key));
            button->updateGeometry();
        }
        refreshPickers();
        // The folder row shows its texts as given: it is given them again.
        delete m_folderRow;
        // Cleared at once, so that nothing called before the new row is stored can follow a
        // dangling pointer.
        m_folderRow = nullptr;
        folderCard();
    });
    // The first fill: the pickers take the current preferences and the folder card the stored
    // folder, since the signals connected above report later changes only.
    refreshPickers();
    refreshFolder();
}

// Works in two ways. The first call builds the whole card; a later one, with m_folderCard set,
// builds just a new path row and puts it into the existing card. The caller must have deleted the
// old row by then, or two rows would be shown.
QWidget *NEUTRINOSettingsView::folderCard()
{
    const AppLanguage &language = AppLanguage::shared();
    auto row = new PathRowView(language.localized(QStringLiteral("NEUTRINOのルートフォルダを指定")),
                               shownFolder(),
                               language.localized(QStringLiteral("フォルダを選択してください")),
                               [this] { chooseFolder(); });
    // Building only the row keeps m_verdict, its connection and the verdict it shows across a
    // language change.
    if (m_folderCard) {
        // A relabelled row in the place of the old one, above the verdict.
        auto *holder = m_folderCard->findChild<QWidget *>(QStringLiteral("folderRowHolder"));
        static_cast<QVBoxLayout *>(holder->layout())->insertWidget(0, row);
        m_folderRow = row;
        return m_folderCard;
    }
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = new StudioLabel(QStringLiteral("NEUTRINO フォルダ"), StudioLabel::Text::LookedUp,
                                  14, SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    title->setContentsMargins(14, 14, 14, 0);
    column->addWidget(title);
    column->addWidget(new StudioDivider);
    auto *holder = new QWidget;
    // The later call finds the holder by this name, so the two strings must stay the same.
    holder->setObjectName(QStringLiteral("folderRowHolder"));
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(14, 0, 14, 14);
    holderLayout->setSpacing(10);
    holderLayout->addWidget(row);
    m_verdict = new NEUTRINOFolderVerdictRow;
    // Hidden until refreshFolder() knows of a folder to judge.
    m_verdict->hide();
    // A suggested folder takes the same path as one picked in the dialog, so it is checked again
    // before it is stored.
    connect(m_verdict, &NEUTRINOFolderVerdictRow::suggestedFolderTaken, this,
            &NEUTRINOSettingsView::offerFolder);
    holderLayout->addWidget(m_verdict);
    column->addWidget(holder);
    m_folderRow = row;
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // the card's full width
    m_folderCard = new CardView(content);
    return m_folderCard;
}

// Builds a card with a heading, a row of checkable buttons and a caption. The ids in `segments`
// are the enum values, which the group later reports on a click and refreshPickers() uses to find
// the button. With `stretched` false the card comes wrapped in a holder, so the returned widget is
// then not the card itself.
QWidget *NEUTRINOSettingsView::optionCard(const QString &symbol, const QString &titleKey,
                                          const QString &captionKey, QButtonGroup *group,
                                          const QList<std::pair<int, QString>> &segments,
                                          bool stretched, QVBoxLayout **contentOut)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new SymbolLabel(symbol, 14, SettingsPalette::kAccent));
    auto *title = new StudioLabel(titleKey, StudioLabel::Text::LookedUp, 14,
                                  SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    header->addWidget(title);
    header->addStretch(1);
    column->addLayout(header);

    auto *picker = new QHBoxLayout;
    picker->setSpacing(0);
    for (const auto &[id, label] : segments) {
        // A leading "=" marks text to show as it is: "=English" becomes "English" and is not
        // listed for relabelling, while "標準" is looked up and listed.
        const bool asWritten = label.startsWith(QLatin1Char('='));
        const QString key = asWritten ? label.mid(1) : label;
        auto *segment =
            new StudioButton(asWritten ? key : AppLanguage::shared().localized(key));
        // A button group is exclusive unless told otherwise, so checking one segment unchecks the
        // one before it.
        segment->setCheckable(true);
        group->addButton(segment, id);
        if (!asWritten)
            m_lookedUpButtons.append({segment, key});
        picker->addWidget(segment);
    }
    picker->addStretch(1);
    column->addLayout(picker);
    auto *caption = new StudioLabel(captionKey, StudioLabel::Text::LookedUp, 13,
                                    SettingsPalette::kTextSecondary);
    caption->setWordWrap(true);
    column->addWidget(caption);
    if (contentOut)
        *contentOut = column;

    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // the card's full width

    auto *card = new CardView(content);
    if (!stretched) {
        // The theme card is only as wide as its content, its caption on one
        // line; only a column narrower than that wraps the caption.
        auto *holder = new QWidget;
        auto *line = new QHBoxLayout(holder);
        line->setContentsMargins(0, 0, 0, 0);
        // The card takes the width up to the maximum set by fitContent(), and the space at the end
        // takes what is left over.
        line->addWidget(card, 1);
        line->addStretch(0);
        // The lambda holds plain pointers into the card. Both connections below use the card as
        // their context, so they are gone once it is destroyed.
        const auto fitContent = [card, content, header, picker, caption] {
            const QMargins inner = content->layout()->contentsMargins();
            // The wrapping label needs a little past the line's advance to
            // keep it on one line.
            const int line = int(std::ceil(QFontMetricsF(caption->font()).horizontalAdvance(caption->text()))) + 2;
            // The widest of the three parts decides. With a header of 90, a picker of 220 and a
            // caption advance of 300.4, the line is 301 + 2 = 303, and the margins of 14 on both
            // sides bring it to 331.
            const int widest = std::max({header->sizeHint().width(), picker->sizeHint().width(), line});
            // What the card adds around its content; the max below keeps a negative difference
            // from narrowing the card.
            const int frame = card->sizeHint().width() - content->sizeHint().width();
            card->setMaximumWidth(widest + inner.left() + inner.right() + std::max(0, frame));
        };
        fitContent();
        // After the texts have taken their new language or size.
        connect(&AppLanguage::shared(), &AppLanguage::languageChanged, card, fitContent,
                Qt::QueuedConnection);
        connect(&TextScale::shared(), &TextScale::sizeChanged, card, fitContent, Qt::QueuedConnection);
        return holder;
    }
    return card;
}

void NEUTRINOSettingsView::refreshPickers()
{
    auto check = [](QButtonGroup *group, int id) {
        // An id without a button leaves the present selection as it is.
        if (QAbstractButton *button = group->button(id))
            button->setChecked(true);
    };
    check(m_textSize, int(TextScale::shared().size()));
    check(m_theme, int(ThemePreference::shared().mode()));
    check(m_language, int(AppLanguage::shared().language()));
}

QString NEUTRINOSettingsView::refreshToken() const
{
    // Joins two counters, so a change in either gives a new token: checks made on the repair card,
    // and the state's own fixup revision.
    return QStringLiteral("%1-%2").arg(m_folderCheckToken).arg(m_state.neutrinoFixupRevision());
}

QString NEUTRINOSettingsView::shownFolder() const
{
    // A rejected choice hides the stored folder until it is taken or dropped. m_chosen is set in
    // offerFolder() alone, for a folder that failed the check.
    return m_chosen.value_or(m_state.config().neutrinoDirectory);
}

void NEUTRINOSettingsView::refreshFolder()
{
    const QString folder = shownFolder();
    if (m_folderRow && m_folderRow->path() != folder)
        m_folderRow->setPath(folder);
    const bool shown = !folder.isEmpty();
    m_checkList->setVisible(shown);
    m_fixup->setVisible(shown);
    m_verdict->setVisible(shown);
    // A kept folder is named only while a rejected one is shown; otherwise the shown folder is the
    // stored one and the line stays hidden.
    m_verdict->setKeptFolder(m_chosen ? m_state.config().neutrinoDirectory : QString());
    if (!shown)
        return;
    // The list's rows follow at once, and with them the verdict.
    m_checkList->setInput(folder, refreshToken());
    // The repair card gets no token, so it is given the folder only when that differs from the one
    // it has.
    if (m_fixup->folder() != folder)
        m_fixup->setFolder(folder);
}

void NEUTRINOSettingsView::chooseFolder()
{
    if (!m_services.chooseFolder)
        return;
    const std::optional<QString> chosen = m_services.chooseFolder(this);
    if (!chosen || chosen->isEmpty())
        return;
    offerFolder(*chosen);
}

// The one gate for folders that come from the user, whether from the dialog or from the suggestion
// button. A folder that passes is stored; any other is merely shown.
void NEUTRINOSettingsView::offerFolder(const QString &folder)
{
    if (NEUTRINOFolderVerdict::passesCheckList(folder)) {
        takeFolder(folder);
        return;
    }
    // The folder above NEUTRINO, or any other that is not one, would leave
    // the voices and every run without a NEUTRINO: it is shown with what it
    // lacks, and the folder in use stays until one that passes is chosen.
    m_chosen = folder;
    // The configuration is untouched here, so no change signal would bring the new folder onto the
    // page.
    refreshFolder();
}

// Both members are set before the configuration is edited. The propertyChanged handler then finds
// the stored folder equal to m_folderInUse and does not mistake this window's own change for
// another's.
void NEUTRINOSettingsView::takeFolder(const QString &folder)
{
    m_chosen.reset();
    m_folderInUse = folder;
    // The check list says what a NEUTRINO still lacks to run. Repairs wait
    // for the user's press on the repair card.
    m_state.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
    // The characters are loaded once the configuration names the new folder.
    m_state.loadCharacters();
    // Called directly as well, for a folder equal to the stored one: choosing the folder in use
    // after a rejected one changes nothing in the configuration, but the page still has to return
    // to it.
    refreshFolder();
}

void NEUTRINOSettingsView::refreshVerdict()
{
    const QString folder = shownFolder();
    // Rows that belong to another folder must not be judged under this folder's name, so the
    // verdict waits until the list has moved to it.
    if (folder.isEmpty() || m_checkList->folder() != folder)
        return;
    const NEUTRINOFolderVerdict verdict =
        NEUTRINOFolderVerdict::ofCheckList(folder, m_checkList->items());
    m_verdict->setVerdict(verdict);
    // A chosen folder that passes now (unpacked into, or checked again) is
    // taken as a choice of it would be, once the list has done its turn.
    if (m_chosen && verdict.found()) {
        // This can run inside refreshFolder(), through setInput(). Taking the folder here would
        // start refreshFolder() again before the first call had ended, so it is put off to the
        // event loop.
        QMetaObject::invokeMethod(
            this,
            [this, folder] {
                // Things may have changed in the meantime: another choice, or a reset of m_chosen,
                // makes the comparison false. It also makes repeated requests harmless, since the
                // first one to take the folder clears m_chosen.
                if (m_chosen == folder && NEUTRINOFolderVerdict::passesCheckList(folder))
                    takeFolder(folder);
            },
            Qt::QueuedConnection);
    }
}

// Returns true once a new instance has been started and this one is set to quit, and false when
// the restart was called off or failed and this instance goes on.
bool NEUTRINOSettingsView::relaunchApplication()
{
    // A restart ends this instance: its last snapshot comes first, while a
    // failure can still be put to the user and the restart called off.
    DialogUserPrompts prompts(window());
    // A refusal here ends the attempt before anything is launched, and no error is shown.
    if (!m_state.prepareQuit(prompts))
        return false;
    QString error;
    // Without a launcher the second test is skipped, so the error text stays empty in the message
    // below.
    if (!m_services.launcher || !AppRelaunch::startNewInstance(m_services.launcher, &error)) {
        // This instance stays, with the edits the restart's questions gave up.
        m_state.quitCalledOff();
        m_relaunchMessage->setSource(localizedFormat(
            QStringLiteral("Orvel を起動し直せませんでした（%@）。このまま使い続けられます。"),
            error));
        m_relaunchMessage->setVisible(true);
        return false;
    }
    // Removes the message of an earlier failed attempt.
    m_relaunchMessage->setVisible(false);
    // The quit step closes the windows, this view's among them, so it is queued on the application
    // to run after the click has been handled.
    if (m_services.quit)
        QMetaObject::invokeMethod(qApp, m_services.quit, Qt::QueuedConnection);
    return true;
}

} // namespace orvel
