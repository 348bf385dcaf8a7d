/*
 * Stacks an optional transport strip, track header, toolbar, lyric row and roll beside a sliding
 * inspector, and lets three flags decide which sheets are open. Buttons raise a flag or call a
 * hook. For the shortcut and lyric sheets the flag lives in the app, whose propertyChanged signal
 * leads to FlagSheet::sync(); the help flag is the panel's own, and its setter calls sync()
 * directly. The inspector follows an app flag through followInspectorFlag(). Header and selection
 * texts are rebuilt from the model when it or the language changes. A dropped file is passed on to
 * the app as an editor command.
 */
#include "app/ui/piano_roll_window/piano_roll_editor_panel.h"

#include "app/app_state.h"
#include "app/ui/piano_roll_window/editor_transport_strip.h"
#include "app/ui/piano_roll_window/keyboard_shortcut_sheet.h"
#include "app/ui/piano_roll_window/main_roll_pane.h"
#include "app/ui/piano_roll_window/piano_roll_toolbar.h"
#include "audio/track_voice_label.h"
#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "editor/editor_panel_texts.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/toolbar/note_inspector_view.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "editor/voices/voice_color_store.h"

#include <QDialog>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The roles of the panel's colour table, as palette colours: its secondary
// text is the palette's softer grey and its border the hairline.
namespace PanelPalette {
constexpr StudioColor kWindowBackground = StudioColor::StudioBackground;
constexpr StudioColor kPanelBackground = StudioColor::StudioPanel;
constexpr StudioColor kBorder = StudioColor::StudioHairline;
constexpr StudioColor kTextPrimary = StudioColor::StudioText;
constexpr StudioColor kTextSecondary = StudioColor::StudioTextTertiary;
constexpr StudioColor kAccent = StudioColor::StudioAccent;
} // namespace PanelPalette

QString panelText(const QString &key)
{
    return AppLanguage::shared().localized(key);
}

// A row on the panel colour with a divider along its bottom edge.
class PanelRow : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), StudioLook::color(PanelPalette::kPanelBackground));
        painter.fillRect(QRect(0, height() - 1, width(), 1),
                         StudioLook::color(StudioColor::StudioSubtleFill));
    }
};

// The current track's colour in the header.
class TrackDot : public QWidget {
  public:
    explicit TrackDot(QWidget *parent) : QWidget(parent) { setFixedSize(12, 12); }
    void setColor(const QColor &color)
    {
        if (color != m_color) {
            m_color = color;
            update();
        }
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

  private:
    QColor m_color;
};

// The frame shown while files are dragged over the panel; it lets every
// mouse event through.
class DropOverlay : public QWidget {
  public:
    explicit DropOverlay(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The pen of 3 is centred on the path, 1.5 to each side, so the inset of 6 keeps the whole
        // stroke inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 12, 12);
        QColor accent = StudioLook::color(PanelPalette::kAccent);
        QColor fill = accent;
        fill.setAlphaF(0.06);
        painter.fillPath(path, fill);
        painter.setPen(QPen(accent, 3));
        painter.drawPath(path);
    }
};

// The one-point line in the border colour before the inspector.
class BorderLine : public QWidget {
  public:
    explicit BorderLine(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), StudioLook::color(PanelPalette::kBorder));
    }
};

// Looks at the first URL alone: a web address followed by a local file gives nothing. The empty
// list is tested first because first() requires an element.
std::optional<QUrl> firstLocalFile(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    return urls.first();
}

} // namespace

// A window-modal sheet that shows while its flag is on: dismissing the sheet
// turns the flag off, and turning the flag off closes the sheet.
class PianoRollEditorPanel::FlagSheet : public QObject {
  public:
    // As a child of host, the object is destroyed with it. The flag itself stays with its owner
    // and is reached through m_flag and m_setFlag; make may be empty, and then the sheet never
    // opens.
    FlagSheet(QWidget *host, std::function<bool()> flag, std::function<void(bool)> setFlag,
              std::function<QDialog *(QWidget *parent)> make)
        : QObject(host), m_host(host), m_flag(std::move(flag)), m_setFlag(std::move(setFlag)),
          m_make(std::move(make))
    {
    }

    QDialog *dialog() const { return m_dialog; }

    // Brings dialog and flag into line. Flag on without a dialog opens one, flag off with a dialog
    // closes it, and the two matching cases do nothing. That is what ends the recursion when
    // setting a flag leads back here.
    void sync()
    {
        if (!m_make)
            return;
        if (m_flag() && !m_dialog) {
            // The window is asked for now and not in the constructor, since the panel may be put
            // into its window later.
            QDialog *dialog = m_make(m_host->window());
            if (!dialog) {
                m_setFlag(false);
                return;
            }
            // Stored before open(), so a sync() in between finds the dialog and makes no second
            // one.
            m_dialog = dialog;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            dialog->setWindowModality(Qt::WindowModal);
            // m_dialog is cleared before the flag goes off, so the sync() this causes sees flag
            // off and no dialog, and stops. The comparison protects a newer dialog from being
            // forgotten when an older one finishes.
            connect(dialog, &QDialog::finished, this, [this, dialog] {
                if (m_dialog == dialog)
                    m_dialog = nullptr;
                m_setFlag(false);
            });
            dialog->open();
        } else if (!m_flag() && m_dialog) {
            // The member is cleared before reject(), because reject() emits finished while still
            // running: the handler then finds no match and just sets a flag that is already off.
            // The local pointer keeps the dialog reachable meanwhile.
            QPointer<QDialog> dialog = m_dialog;
            m_dialog = nullptr;
            dialog->reject();
        }
    }

  private:
    QWidget *m_host;
    std::function<bool()> m_flag;
    std::function<void(bool)> m_setFlag;
    std::function<QDialog *(QWidget *parent)> m_make;
    QPointer<QDialog> m_dialog;
};

PianoRollEditorPanel::PianoRollEditorPanel(AppState &app, bool showsTransport,
                                           EditorPanelHooks hooks, QWidget *parent)
    : QWidget(parent), m_app(app), m_model(app.pianoRollVM()), m_hooks(std::move(hooks))
{
    setAcceptDrops(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    m_column = column;
    if (showsTransport) {
        m_strip = new EditorTransportStrip(app, m_model, app.midiPlayer(), this);
        column->addWidget(m_strip);
    }
    column->addWidget(makeTrackHeader());
    m_toolbar = new PianoRollToolbar(m_model, app, this);
    m_toolbar->setOnOpenIssues([this] {
        if (m_hooks.openIssues)
            m_hooks.openIssues(m_model);
    });
    column->addWidget(m_toolbar);
    column->addWidget(makeLyricRow());
    m_pane = new MainRollPane(app, m_model, app.midiPlayer(), this);
    column->addWidget(m_pane, 1);
    row->addLayout(column, 1);
    row->addWidget(makeInspector());

    // In no layout: it covers the whole panel, and resizeEvent() keeps its size.
    m_dropOverlay = new DropOverlay(this);

    m_shortcutSheet = new FlagSheet(
        this, [this] { return m_app.showShortcutSheet(); },
        [this](bool on) { m_app.setShowShortcutSheet(on); },
        [this](QWidget *parent) -> QDialog * {
            return new KeyboardShortcutSheet(
                [this] {
                    // Closing from the sheet turns the flag off, and the sync() that follows
                    // rejects the dialog; this callback does not close it directly.
                    if (m_app.showShortcutSheet())
                        m_app.setShowShortcutSheet(false);
                },
                parent);
        });
    // Left empty when there is no hook, so that sync() returns early. A lambda around an empty
    // hook would pass that test and then throw when called.
    std::function<QDialog *(QWidget *)> makeBulk;
    if (m_hooks.makeBulkLyricSheet)
        makeBulk = [this](QWidget *parent) { return m_hooks.makeBulkLyricSheet(parent, m_model); };
    m_bulkSheet = new FlagSheet(
        this, [this] { return m_app.showBulkLyric(); },
        [this](bool on) { m_app.setShowBulkLyric(on); }, makeBulk);
    m_helpSheet = new FlagSheet(
        this, [this] { return m_showCleanupHelp; }, [this](bool on) { setShowCleanupHelp(on); },
        m_hooks.makeCleanupHelpSheet);

    connect(&m_model, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                using Property = PianoRollViewModel::Property;
                // An edit or a change of track can also change what the selected note reads, so
                // the selection text is refreshed as well.
                if (property == Property::document || property == Property::currentTrackIndex) {
                    refreshHeader();
                    refreshSelection();
                } else if (property == Property::selectedNoteIDs) {
                    refreshSelection();
                }
            });
    connect(&app, &AppState::propertyChanged, this, [this](AppState::Property property) {
        switch (property) {
        // The configuration holds the selected character, which refreshHeader() passes to the
        // voice label.
        case AppState::Property::config:
            refreshHeader();
            break;
        case AppState::Property::showNoteInspector:
            followInspectorFlag(true);
            break;
        case AppState::Property::showShortcutSheet:
            m_shortcutSheet->sync();
            break;
        case AppState::Property::showBulkLyric:
            m_bulkSheet->sync();
            break;
        default:
            break;
        }
    });
    connect(&m_model.voiceColors(), &VoiceColorStore::overridesChanged, this,
            &PianoRollEditorPanel::refreshHeader);
    connect(&m_model.voiceColors(), &VoiceColorStore::assignedChanged, this,
            &PianoRollEditorPanel::refreshHeader);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        refreshHeader();
        refreshSelection();
        // This label is set as finished text and has to be looked up again; the bulk button has
        // its own connection in makeLyricRow().
        m_cleanup->setLabelText(panelText(QStringLiteral("歌詞と音符を自動で直す…")));
    });

    refreshHeader();
    refreshSelection();
    // No animation at the start: the panel appears with the inspector already open or closed.
    followInspectorFlag(false);
    // Flags raised before the panel existed show their sheets once it is up.
    QTimer::singleShot(0, this, [this] {
        m_shortcutSheet->sync();
        m_bulkSheet->sync();
    });
}

PianoRollEditorPanel::~PianoRollEditorPanel() = default;

QWidget *PianoRollEditorPanel::makeTrackHeader()
{
    auto *header = new PanelRow(this);
    m_header = header;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 6, 12, 7);
    row->setSpacing(8);
    m_dot = new TrackDot(header);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_trackName = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 14,
                                  PanelPalette::kTextPrimary, header);
    m_trackName->setWeight(QFont::Bold);
    row->addWidget(m_trackName, 0, Qt::AlignVCenter);
    auto *voiceRow = new QHBoxLayout;
    voiceRow->setSpacing(4);
    voiceRow->addWidget(
        new SymbolLabel(QStringLiteral("music.mic"), 11, PanelPalette::kTextSecondary, header), 0,
        Qt::AlignVCenter);
    m_voice = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                              PanelPalette::kTextSecondary, header);
    m_voice->setWordWrap(true);
    voiceRow->addWidget(m_voice, 1, Qt::AlignVCenter);
    row->addLayout(voiceRow, 1);
    m_noteCount = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                  PanelPalette::kTextSecondary, header);
    row->addWidget(m_noteCount, 0, Qt::AlignVCenter);
    return header;
}

QWidget *PianoRollEditorPanel::makeLyricRow()
{
    auto *lyricRow = new PanelRow(this);
    auto *row = new QHBoxLayout(lyricRow);
    row->setContentsMargins(10, 5, 10, 6);
    row->setSpacing(8);
    row->addWidget(new StudioLabel(QStringLiteral("歌詞"), StudioLabel::Text::LookedUp, 13,
                                   PanelPalette::kTextSecondary, lyricRow));

    m_bulk = new StudioButton(panelText(QStringLiteral("一括入力")), StudioButton::Kind::Standard,
                              lyricRow);
    attachStudioTooltip(m_bulk, [] {
        return panelText(QStringLiteral(
            "選んだ複数音符に歌詞をまとめて割り当て（「きょうはいいてんき」のように入力すると音節で自動分割）"));
    });
    connect(m_bulk, &QAbstractButton::clicked, this, [this] { m_app.setShowBulkLyric(true); });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, m_bulk,
            [this] { m_bulk->setText(panelText(QStringLiteral("一括入力"))); });
    row->addWidget(m_bulk);

    m_cleanup = new StudioSymbolButton(QStringLiteral("wand.and.sparkles"),
                                       StudioButton::Kind::Standard, lyricRow);
    m_cleanup->setLabelText(panelText(QStringLiteral("歌詞と音符を自動で直す…")));
    attachStudioTooltip(m_cleanup, [] {
        return panelText(QStringLiteral("読み込んだ曲の歌詞と音符を、歌える形に整えます。"));
    });
    connect(m_cleanup, &QAbstractButton::clicked, this, [this] {
        if (m_hooks.openCleanup)
            m_hooks.openCleanup(m_model);
    });
    row->addWidget(m_cleanup);

    m_help = new StudioSymbolButton(QStringLiteral("questionmark.circle"),
                                    StudioButton::Kind::FullHit, lyricRow);
    m_help->setSymbolColor(PanelPalette::kAccent);
    m_help->setLabelFrame(QSize(22, 22));
    attachStudioTooltip(m_help, [] {
        return panelText(QStringLiteral("「歌詞と音符を自動で直す」が何をするかの詳細を見る"));
    });
    m_help->setAccessibleDescription(panelText(QStringLiteral("「歌詞と音符を自動で直す」のヘルプ")));
    connect(m_help, &QAbstractButton::clicked, this, [this] { setShowCleanupHelp(true); });
    row->addWidget(m_help);

    m_selection = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                                  PanelPalette::kTextSecondary, lyricRow);
    row->addWidget(m_selection);
    row->addStretch(1);
    return lyricRow;
}

QWidget *PianoRollEditorPanel::makeInspector()
{
    // The slot holds the line and an inspector of fixed width. The slide changes the slot's
    // maximum width, so the inspector is uncovered bit by bit while its own width stays the same.
    m_inspectorSlot = new QWidget(this);
    auto *row = new QHBoxLayout(m_inspectorSlot);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new BorderLine(m_inspectorSlot));
    m_inspector = new NoteInspectorView(m_model, m_inspectorSlot);
    m_inspector->setFixedWidth(kInspectorWidth);
    row->addWidget(m_inspector);
    m_inspectorSlot->setMinimumWidth(0);
    m_inspectorAnimation = new QPropertyAnimation(m_inspectorSlot, "maximumWidth", this);
    m_inspectorAnimation->setDuration(kInspectorSlideMilliseconds);
    m_inspectorAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // The signal comes after opening too, so the flag decides. Hiding the closed slot keeps its
    // controls from taking keyboard focus.
    connect(m_inspectorAnimation, &QPropertyAnimation::finished, this, [this] {
        if (!m_app.showNoteInspector())
            m_inspectorSlot->hide();
    });
    return m_inspectorSlot;
}

void PianoRollEditorPanel::followInspectorFlag(bool animated)
{
    const bool shown = m_app.showNoteInspector();
    const int open = kInspectorWidth + 1;
    // A slide still running is replaced. stop() emits no finished signal, so the old slide cannot
    // hide the slot.
    m_inspectorAnimation->stop();
    // Room is made before the width is set, so the slot does not open into a panel too narrow for
    // it.
    if (shown)
        makeRoomForInspector();
    if (!animated) {
        m_inspectorSlot->setMaximumWidth(shown ? open : 0);
        m_inspectorSlot->setVisible(shown);
        return;
    }
    // Shown in both directions: a closing slide must be visible until its end, when the finished
    // handler hides the slot.
    m_inspectorSlot->show();
    // Starts from the present limit, so a reversal continues where it was: if open were 261, a
    // closing slide broken off at 100 would go from 100 back to 261. A value above open means no
    // limit was set yet, and then the slide starts at the opposite end.
    m_inspectorAnimation->setStartValue(m_inspectorSlot->maximumWidth() > open
                                            ? (shown ? 0 : open)
                                            : m_inspectorSlot->maximumWidth());
    m_inspectorAnimation->setEndValue(shown ? open : 0);
    m_inspectorAnimation->start();
}

void PianoRollEditorPanel::makeRoomForInspector()
{
    // The editor column cannot get narrower than its toolbars; without room
    // beside them the inspector would be squeezed to nothing, so the window
    // grows by what is missing, as far as the screen allows.
    const int missing = m_column->minimumSize().width() + kInspectorWidth + 1 - width();
    QWidget *top = window();
    if (missing <= 0 || !top->isWindow() || top->isMaximized() || top->isFullScreen())
        return;
    // Say the column needs 900 and the inspector 260: with the line that is 1161. A panel of 1000
    // lacks 161, so a window of 1200 wants 1361, and on a screen with 1280 available it gets 1280.
    int target = top->width() + missing;
    if (const QScreen *screen = top->screen())
        target = std::min(target, screen->availableGeometry().width());
    // A window already wider than the screen would get a smaller target here; this test keeps it
    // from shrinking.
    if (target > top->width())
        top->resize(target, top->height());
}

// The order matters at the end: the accessible name is put together from the voice and count
// labels, so these must have their new text first.
void PianoRollEditorPanel::refreshHeader()
{
    const MusicTrack track = m_model.currentTrack();
    m_dotHex = EditorPanelTexts::trackColorHex(track, m_model.voiceColors());
    static_cast<TrackDot *>(m_dot)->setColor(colorFromHex(m_dotHex));
    m_trackName->setSource(track.name);
    m_voice->setSource(trackVoiceLabel(track.characterName, m_app.config().selectedCharacterName));
    m_noteCount->setSource(EditorPanelTexts::noteCount(track.notes.size()));
    // Read as one element: the track, its voice and its notes.
    m_header->setAccessibleName(
        QStringList{track.name, m_voice->text(), m_noteCount->text()}.join(QStringLiteral(", ")));
}

void PianoRollEditorPanel::refreshSelection()
{
    // Only the first selected note is named: the read-out never lists a
    // whole track's selection again after each of its edits.
    m_selection->setSource(EditorPanelTexts::selectionReadout(m_model.firstSelectedNote()));
}

// The early return ends a loop: closing the sheet calls this with false, which calls sync(), which
// finds nothing left to do. The flag is stored before sync() because sync() reads it back.
void PianoRollEditorPanel::setShowCleanupHelp(bool show)
{
    if (m_showCleanupHelp == show)
        return;
    m_showCleanupHelp = show;
    m_helpSheet->sync();
}

QDialog *PianoRollEditorPanel::shortcutSheet() const
{
    return m_shortcutSheet->dialog();
}

QDialog *PianoRollEditorPanel::bulkLyricSheet() const
{
    return m_bulkSheet->dialog();
}

QDialog *PianoRollEditorPanel::cleanupHelpSheet() const
{
    return m_helpSheet->dialog();
}

// True means that opening was queued, not that it worked; false means the list is empty or its
// first URL is no local file.
bool PianoRollEditorPanel::openDroppedURLs(const QList<QUrl> &urls)
{
    const std::optional<QUrl> file = firstLocalFile(urls);
    if (!file)
        return false;
    // The command runs from the event loop, after this call has returned. The timer is dropped if
    // the panel goes first, and the QPointer covers an app that goes first; url is copied into
    // both lambdas, as the list may be gone by then.
    QPointer<AppState> app(&m_app);
    QTimer::singleShot(0, this, [app, url = *file] {
        if (app)
            app->performEditorCommand(false,
                                      [url](const EditorCommands &e) { e.openRecent(url); });
    });
    return true;
}

void PianoRollEditorPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(PanelPalette::kWindowBackground));
}

void PianoRollEditorPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dropOverlay->setGeometry(rect());
}

void PianoRollEditorPanel::setDropTargeted(bool targeted)
{
    m_dropTargeted = targeted;
    m_dropOverlay->setGeometry(rect());
    m_dropOverlay->setVisible(targeted);
    if (targeted)
        m_dropOverlay->raise();
}

void PianoRollEditorPanel::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    // Qt sends no drop to a widget that has not accepted the drag. URLs of any kind are accepted
    // at this point; whether the first is a local file is tested at the drop.
    event->acceptProposedAction();
    setDropTargeted(true);
}

void PianoRollEditorPanel::dragLeaveEvent(QDragLeaveEvent *event)
{
    QWidget::dragLeaveEvent(event);
    setDropTargeted(false);
}

void PianoRollEditorPanel::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the frame has to be hidden here.
    setDropTargeted(false);
    if (!event->mimeData()->hasUrls() || event->mimeData()->urls().isEmpty())
        return;
    openDroppedURLs(event->mimeData()->urls());
    event->acceptProposedAction();
}

} // namespace orvel
