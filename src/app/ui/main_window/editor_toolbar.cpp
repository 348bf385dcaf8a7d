/*
 * Builds the editor's top row and keeps it in step with the song and the application state. The
 * constructor makes the widgets once and wires their clicks to the EditorController, which does
 * the work. Changes come in two ways: state and view-model signals call refresh(), while language,
 * appearance and text-size signals call retranslate(), which sets fonts and colours and then ends
 * in refresh(). As refresh() runs often, fit() and updateMixdownButton() remember what they last
 * applied and return early when nothing differs. The mixdown menu is filled separately, when it is
 * about to open.
 */
#include "app/ui/main_window/editor_toolbar.h"

#include "app/app_state.h"
#include "app/app_version.h"
#include "app/editor_controller/editor_controller.h"
#include "app/mixdown/mixdown_menu_model.h"
#include "app/ui/orvel_logo.h"
#include "app/ui/tutorial/tutorial_anchor_registry.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/text_fit.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "model/music_document.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWidgetAction>

namespace orvel {
namespace {

using StudioLook::withOpacity;

// The accent circle that marks unsaved changes.
class DirtyDot : public QWidget {
  public:
    explicit DirtyDot(QWidget *parent) : QWidget(parent) { setFixedSize(6, 6); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Looked up at each paint, so a repaint is enough to pick up a new appearance.
        p.setBrush(StudioLook::color(StudioColor::StudioAccent));
        p.drawEllipse(rect());
    }
};

// "f0で再合成": white bold text and symbol on the warning red.
class ResynthButton : public QAbstractButton {
  public:
    explicit ResynthButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
    }

    // Adds up the same parts that paintEvent() draws, so the two must change together. With a font
    // height of 16 and a text 70 wide, the width is 10 + 16 + 4 + 70 + 10 = 110 and the height 5 +
    // 16 + 5 = 26.
    QSize sizeHint() const override
    {
        const QFont font = scaledFont(13, boldFont());
        const QFontMetrics metrics(font);
        const int icon = metrics.height();
        return {10 + icon + 4 + metrics.horizontalAdvance(text()) + 10, 5 + metrics.height() + 5};
    }

  protected:
    static QFont boldFont()
    {
        QFont font;
        font.setBold(true);
        return font;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Disabled is tested first, so it decides the opacity even if the button is also down. The
        // opacity applies to everything drawn after it: shape, symbol and text.
        if (!isEnabled())
            p.setOpacity(0.5);
        else if (isDown())
            p.setOpacity(0.8);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        p.fillPath(shape, withOpacity(StudioLook::color(StudioColor::StudioDanger), 0.85));
        const QFont font = scaledFont(13, boldFont());
        const QFontMetrics metrics(font);
        const int icon = metrics.height();
        // The symbol takes a square as high as the font, centred vertically: in a button 26 high
        // with a 16 pixel font it starts at y = 5.
        const QRect iconRect(10, (height() - icon) / 2, icon, icon);
        p.drawPixmap(iconRect, studioSymbol(QStringLiteral("arrow.triangle.2.circlepath"),
                                            Qt::white, icon * 0.9, devicePixelRatioF()));
        p.setFont(font);
        p.setPen(Qt::white);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. A 16 pixel symbol
        // at x = 10 ends at 25, so the text starts at 25 + 1 + 4 = 30. Only the left edge places
        // the text, as it is aligned left.
        p.drawText(QRect(iconRect.right() + 1 + 4, 0, width(), height()),
                   Qt::AlignVCenter | Qt::AlignLeft, text());
    }
};

} // namespace

// Only the exact spelling "Untitled" is replaced; "untitled" or a title that merely contains the
// word is returned unchanged.
QString EditorToolbar::displayTitle(const QString &title)
{
    return title == QLatin1String("Untitled") ? text("無題") : title;
}

// Widgets stand in the row in the order they are added here. Most fonts, colours and texts are
// left to retranslate(), so that the first setup and later changes share one path.
EditorToolbar::EditorToolbar(EditorController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    auto *row = new QHBoxLayout(this);
    // The 2 extra pixels at the bottom keep the widgets clear of the two divider lines that
    // paintEvent() draws there.
    row->setContentsMargins(10, 5, 10, 5 + 2);
    row->setSpacing(6);

    auto *logo = new OrvelLogo(18, this);
    row->addWidget(logo);
    attachStudioTooltip(logo, [] { return QStringLiteral("Orvel"); });

    auto *doc = new QLabel(this);
    // retranslate() finds this label by its object name, as no member points to it; renaming it
    // here alone would make that lookup return null.
    doc->setObjectName(QStringLiteral("documentSymbol"));
    row->addWidget(doc);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("title"));
    row->addWidget(m_title);

    m_version = new QLabel(AppVersion::appVersionString(), this);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_version);

    m_dirtyDot = new DirtyDot(this);
    // The tooltip is handed over as a function, not a finished string, so that the text can be
    // looked up in the language in use when it is called.
    attachStudioTooltip(m_dirtyDot, [] { return text("未保存の変更があります"); });
    row->addWidget(m_dirtyDot);

    m_fileName = new QLabel(this);
    m_fileName->setAlignment(Qt::AlignCenter);
    row->addWidget(m_fileName);

    // Takes up the spare width, which pushes what follows to the right end of the row.
    row->addStretch(1);

    auto symbolButton = [this](const char *symbol) {
        auto *button = new StudioSymbolButton(QString::fromLatin1(symbol), StudioButton::Kind::Standard, this);
        button->setLabelFrame(QSize(20, 20));
        return button;
    };

    m_home = symbolButton("house");
    attachStudioTooltip(m_home, [] { return text("ホームへ戻る"); });
    connect(m_home, &QAbstractButton::clicked, this, [this] { m_controller.goHome(); });
    row->addWidget(m_home);

    row->addWidget(new StudioVerticalDivider(this));

    auto *resynth = new ResynthButton(this);
    m_resynth = resynth;
    attachStudioTooltip(resynth, [] {
        return text("直した f0 と音の境目を当てて WAV を作り直す（境目だけを直した時は f0 も推し直す）");
    });
    connect(resynth, &QAbstractButton::clicked, this, [this] { m_controller.startRevocode(); });
    row->addWidget(resynth);

    m_mixdown = new QToolButton(this);
    m_mixdown->setObjectName(QStringLiteral("mixdownButton"));
    // Splits the button in two: the main part emits clicked(), which starts a mixdown of all
    // tracks, and the arrow part opens the menu without emitting it.
    m_mixdown->setPopupMode(QToolButton::MenuButtonPopup);
    m_mixdown->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_mixdown->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_menu = new QMenu(m_mixdown);
    m_mixdown->setMenu(m_menu);
    // Filled when it is about to show, so the entries match the state at that moment and nothing
    // has to update the menu while it is closed.
    connect(m_menu, &QMenu::aboutToShow, this, &EditorToolbar::rebuildMixdownMenu);
    connect(m_mixdown, &QToolButton::clicked, this,
            [this] { m_controller.startSynthesis(MixdownKind::allTracks); });
    attachStudioTooltip(m_mixdown, [] {
        return text("ミックスダウン：押すと すべてのトラック・▾ で種類を選ぶ（メニューバー「ミックスダウン」にキー割当）");
    });
    tutorialAnchor(m_mixdown, TutorialAnchor::synthButton);
    row->addWidget(m_mixdown);

    m_mixer = symbolButton("slider.vertical.3");
    // Replaces the 20 by 20 frame set by symbolButton(), because this button also gets a text
    // label in retranslate().
    m_mixer->setLabelFrame({});
    attachStudioTooltip(m_mixer, [] {
        return text("ミキサーを開く・閉じる（F8。F8 が音楽の再生などの特殊キーのキーボードでは fn+F8）");
    });
    connect(m_mixer, &QAbstractButton::clicked, this, [this] { m_controller.toggleMixer(); });
    tutorialAnchor(m_mixer, TutorialAnchor::mixerButton);
    row->addWidget(m_mixer);

    m_snapshot = symbolButton("camera");
    attachStudioTooltip(m_snapshot, [] { return text("スナップショット保存 (Ctrl+Shift+S)"); });
    connect(m_snapshot, &QAbstractButton::clicked, this,
            [this] { m_controller.setShowSnapshotPrompt(true); });
    row->addWidget(m_snapshot);

    m_history = symbolButton("clock.arrow.circlepath");
    attachStudioTooltip(m_history, [] { return text("履歴・オートセーブ設定"); });
    connect(m_history, &QAbstractButton::clicked, this, [this] { m_controller.setShowHistory(true); });
    row->addWidget(m_history);

    m_settings = symbolButton("gearshape");
    attachStudioTooltip(m_settings, [] { return text("設定（Ctrl+,）"); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { m_controller.showSettings(); });
    row->addWidget(m_settings);

    AppState &state = m_controller.appState();
    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        using P = AppState::Property;
        // These are the AppState properties that refresh() and updateMixdownButton() read. A
        // further one read there has to be added here too, or the row would not follow its
        // changes.
        if (p == P::showHome || p == P::isSynthesizing || p == P::projectFilePath ||
            p == P::songRead)
            refresh();
    });
    connect(&state.pianoRollVM(), &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property p) {
                using P = PianoRollViewModel::Property;
                // Only changes that can matter to the title, the unsaved dot or the re-synthesis
                // button pass; other view-model changes do not refresh the row.
                if (p == P::document || p == P::isDirty || p == P::editedPitchCurve ||
                    p == P::originalPitchCurve || p == P::phonemes || p == P::originalPhonemes ||
                    p == P::undoStack)
                    refresh();
            });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { retranslate(); });
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            [this] { retranslate(); });
    // The fonts are set here, not drawn: a new text size sets them again.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] { retranslate(); });
    followTextScale(this);
    // Comes last because it touches widgets made all through the constructor, and its refresh()
    // gives the title, the file name and the mixdown button their first content.
    retranslate();
}

// Applies everything that depends on language, appearance or text size. The fonts have to be set
// before the refresh() at the end, because fit() measures with the font each label has by then.
void EditorToolbar::retranslate()
{
    auto *doc = findChild<QLabel *>(QStringLiteral("documentSymbol"));
    const QColor secondary = StudioLook::color(StudioColor::StudioTextSecondary);
    // The colour is drawn into the pixmap, so a new appearance needs a new pixmap.
    doc->setPixmap(studioSymbol(QStringLiteral("doc.text"), secondary, 15, devicePixelRatioF()));

    QFont titleFont = scaledFont(14);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioText).name()));
    m_version->setFont(scaledFont(12));
    m_version->setStyleSheet(
        QStringLiteral("color: %1;").arg(StudioLook::color(StudioColor::StudioTextTertiary).name()));
    m_fileName->setFont(scaledFont(13));
    m_fileName->setStyleSheet(QStringLiteral("color: %1;").arg(secondary.name()));

    m_resynth->setAccessibleName(text("f0で再合成"));
    // The member is a plain QWidget pointer, which has no setText(). The cast holds because the
    // constructor stores a ResynthButton in it and nothing else does.
    static_cast<QAbstractButton *>(m_resynth)->setText(text("f0で再合成"));
    // Its width follows the text size too, which sets no text anew.
    m_resynth->updateGeometry();
    m_mixer->setLabelText(text("ミキサー"));
    refresh();
}

// Brings the row in line with the current state; it reads everything anew and keeps no record of
// what changed, so it can be called at any time after construction.
void EditorToolbar::refresh()
{
    AppState &state = m_controller.appState();
    PianoRollViewModel &vm = state.pianoRollVM();
    // Nothing here may change the song while another is read in.
    setEnabled(!state.showHome() && !state.songRead());

    // Shortened first: fitting a title of millions of characters to the
    // label would measure all of them.
    m_fullTitle = displayTitle(MusicDocument::shownTitle(vm.document().title));
    fit(m_title, m_fullTitle, kTitleMaxWidth, m_titleFitted);
    m_dirtyDot->setVisible(vm.isDirty());

    const std::optional<QString> &path = state.projectFilePath();
    // Only the last part of the path is kept: "/music/demo/song.txt" gives "song.txt". Without a
    // path the name is empty and the label is hidden below.
    m_fullFileName = path ? QFileInfo(*path).fileName() : QString();
    fit(m_fileName, m_fullFileName, kFileNameMaxWidth, m_fileNameFitted);
    m_fileName->setVisible(path.has_value());

    // Either kind of edit is enough to show the button. While a synthesis runs it stays visible
    // but disabled, so the row does not shift.
    m_resynth->setVisible(vm.isF0Edited() || vm.isTimingEdited());
    m_resynth->setEnabled(!state.isSynthesizing());
    updateMixdownButton();
}

// Shortens `full` in the middle to fit maxWidth, unless the label was already fitted from the same
// text and font. maxWidth is not part of that comparison, so each label has to be given the same
// width on every call, as refresh() does with its two constants.
void EditorToolbar::fit(QLabel *label, const QString &full, double maxWidth,
                        std::optional<FittedText> &fitted)
{
    FittedText now{full, label->font()};
    if (fitted == now)
        return;
    label->setText(TextFit::shortened(QFontMetrics(now.font), full, Qt::ElideMiddle, int(maxWidth)));
    label->setMaximumWidth(int(maxWidth));
    // Stored only after the label is set, so that it describes what the label really shows.
    fitted = std::move(now);
}

void EditorToolbar::updateMixdownButton()
{
    const bool busy = m_controller.appState().isSynthesizing();
    const MixdownMenuModel::Label label = MixdownMenuModel::label(busy);
    QFont font = scaledFont(13);
    font.setBold(true);
    // Gathers everything the button's look depends on. A new input to the look has to become a
    // field of MixdownFace as well, or a change in it alone would be skipped by the comparison
    // below.
    MixdownFace face{
        busy,
        label.text,
        label.symbol,
        text("ミックスダウン"),
        StudioLook::color(busy ? StudioColor::StudioWarning : StudioColor::StudioAccent),
        font,
        devicePixelRatioF()};
    // On the first call the optional is empty and equals no face, so the button is always set up
    // once.
    if (m_mixdownFace == face)
        return;
    const QColor tint = face.tint;
    m_mixdown->setFont(font);
    m_mixdown->setText(label.text);
    m_mixdown->setAccessibleName(face.accessibleName);
    m_mixdown->setProperty("tint", busy ? QStringLiteral("amber") : QStringLiteral("accent"));
    // The icon is as high as the text, so it grows with the text size.
    const int icon = QFontMetrics(font).height();
    m_mixdown->setIconSize(QSize(icon, icon));
    m_mixdown->setIcon(QIcon(studioSymbol(label.symbol, Qt::white, icon, devicePixelRatioF())));
    // %1 is the tint and %2 a darker shade for the border and the pressed state: darker(125)
    // divides the brightness by 1.25, so 200 becomes 160. The right padding of 20 leaves room for
    // the 16 pixel arrow part.
    m_mixdown->setStyleSheet(
        QStringLiteral("QToolButton { color: white; background: %1; border: 1px solid %2; border-radius: 5px;"
                       " padding: 3px 8px; padding-right: 20px; }"
                       "QToolButton:pressed { background: %2; }"
                       "QToolButton:disabled { color: rgba(255,255,255,0.55); }"
                       "QToolButton::menu-button { border-left: 1px solid rgba(255,255,255,0.35); width: 16px; }")
            .arg(tint.name(), tint.darker(125).name()));
    m_mixdownFace = std::move(face);
}

void EditorToolbar::rebuildMixdownMenu()
{
    // Removes the entries of the last opening; the actions belong to the menu, so clear() deletes
    // them and their connections go with them.
    m_menu->clear();
    for (const MixdownMenuModel::Entry &entry : MixdownMenuModel::entries(m_controller.appState())) {
        switch (entry.type) {
        case MixdownMenuModel::Entry::Type::kind: {
            QAction *action = m_menu->addAction(entry.title);
            action->setEnabled(entry.enabled);
            // Entries of this type have to carry a kind, as it is read without a test. It is
            // copied because the action is triggered after this loop has ended, when `entry` is
            // gone.
            const MixdownKind kind = *entry.kind;
            connect(action, &QAction::triggered, this, [this, kind] { m_controller.startSynthesis(kind); });
            break;
        }
        case MixdownMenuModel::Entry::Type::reason:
            // A disabled action serves as a line of plain text that cannot be chosen.
            m_menu->addAction(entry.title)->setEnabled(false);
            break;
        case MixdownMenuModel::Entry::Type::divider:
            m_menu->addSeparator();
            break;
        case MixdownMenuModel::Entry::Type::log:
            // Unlike the entries for a kind, this one ignores entry.enabled and can be chosen
            // whenever it is listed.
            connect(m_menu->addAction(entry.title), &QAction::triggered, this,
                    [this] { m_controller.showSynthesisLog(); });
            break;
        }
    }
}

// Paints from back to front: the gradient over the whole row, a highlight along the top edge, then
// the two divider lines at the bottom. Child widgets are painted on top of this.
void EditorToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area(rect());
    p.fillRect(rect(), StudioLook::gradient(StudioGradient::StudioToolbarGradient, area));
    const bool light = StudioLook::appearance() == Appearance::Light;
    // The band is 5 pixels high, but the white has faded out at its middle, 2.5 pixels down. It
    // starts at about 90% opacity (230 of 255) in the light appearance and about 12% (31 of 255)
    // otherwise.
    QLinearGradient band(0, 0, 0, 5);
    band.setColorAt(0, QColor(255, 255, 255, light ? 230 : 31));
    band.setColorAt(0.5, QColor(255, 255, 255, 0));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, width(), 5), band);
    // The strong divider along the bottom: a dark line over a light one.
    p.fillRect(QRectF(0, height() - 2, width(), 1), StudioLook::color(StudioColor::StudioShadowStrong));
    // In a row 40 pixels high this line is at y = 39 and the one before it at y = 38, inside the
    // bottom margin kept free by the constructor.
    p.fillRect(QRectF(0, height() - 1, width(), 1), StudioLook::color(StudioColor::StudioControlFill));
}

void EditorToolbar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // refresh() enables and disables the whole row; each such change asks for a repaint here.
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace orvel
