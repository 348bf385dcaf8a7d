/*
 * Builds the track arrangement and keeps its rows matched to the song. The constructor stacks
 * strip, ruler row, track list and scroll-bar row, taking the ruler, scroll bar and rows from the
 * factories in parts() or from its own classes. Edits go round in a loop: a row or button calls a
 * method here, the method changes the model, and the model's propertyChanged leads back to
 * syncRows(). The column width takes another path, from the settings through relayoutColumn() to
 * the rows, the fillers and the model's viewport width. The key filter and the upkeep object are
 * made on show and dropped on a hide of the view itself.
 */
#include "app/ui/piano_roll_window/piano_roll_view.h"

#include "app/app_state.h"
#include "app/piano_roll_view_upkeep.h"
#include "app/ui/piano_roll_window/add_track_button.h"
#include "app/ui/piano_roll_window/arrangement_track_row.h"
#include "app/ui/piano_roll_window/editor_key_filter.h"
#include "app/ui/piano_roll_window/editor_transport_strip.h"
#include "app/ui/piano_roll_window/piano_roll_window_controller.h"
#include "audio/midi_preview_player.h"
#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "editor/transport/editor_transport.h"
#include "editor/piano_roll_view_model.h"
#include "editor/arrangement/track_column_width.h"
#include "editor/ui/arrangement/arrange_ruler_view.h"
#include "editor/ui/arrangement/arrange_scroll_bar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {

namespace {

// A plain fill of the arrangement's edges (beside the ruler and the scroll
// bar), with an optional divider along its bottom edge.
class EdgeFill : public QWidget {
  public:
    EdgeFill(StudioColor fill, bool divider, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_divider(divider)
    {
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), StudioLook::color(m_fill));
        if (m_divider)
            painter.fillRect(QRect(0, height() - 1, width(), 1),
                             StudioLook::color(StudioColor::StudioSubtleFill));
    }

  private:
    StudioColor m_fill;
    bool m_divider;
};

// The widget a factory made, or the arrangement's own.
QWidget *madeOr(const std::function<QWidget *(PianoRollView &)> &make, PianoRollView &view,
                const std::function<QWidget *()> &own)
{
    // An unset factory and a factory that returns null both end in own(), so the caller gets a
    // widget either way as long as own() makes one.
    if (make) {
        if (QWidget *made = make(view))
            return made;
    }
    return own();
}

} // namespace

PianoRollView::Parts &PianoRollView::parts()
{
    // One set of factories serves every view. The ruler and scroll-bar factories are read once, in
    // the constructor; makeRow is read again whenever syncRows() needs a row.
    static Parts shared;
    return shared;
}

PianoRollView::PianoRollView(AppState &app, QWidget *parent)
    : QWidget(parent), m_app(app), m_defaults(app.environment().defaults)
{
    // A default that the host can replace after construction; openRoll() also copes with an empty
    // one.
    showPanel = [](AppState &state) { PianoRollWindowController::shared().show(state); };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_strip = new EditorTransportStrip(app, app.pianoRollVM(), app.midiPlayer(), this);
    column->addWidget(m_strip);

    m_arrangement = new QWidget(this);
    auto *arrangement = new QVBoxLayout(m_arrangement);
    arrangement->setContentsMargins(0, 0, 0, 0);
    arrangement->setSpacing(0);

    auto *rulerRow = new QHBoxLayout;
    rulerRow->setSpacing(0);
    m_rulerFiller = new EdgeFill(StudioColor::StudioRaised, true, m_arrangement);
    m_rulerFiller->setFixedHeight(kRulerHeight);
    rulerRow->addWidget(m_rulerFiller);
    // A ruler factory is handed a view that is still being built: the strip exists, but the track
    // list, its layout and the add-track button are still null.
    m_ruler = madeOr(parts().makeRuler, *this, [this] {
        auto *ruler = new ArrangeRulerView(viewModel(), this);
        ruler->onSeek = [this](int64_t tick) { seek(tick); };
        return ruler;
    });
    // A factory may have chosen any parent, and the built-in ruler starts under the view, so the
    // parent is set here to keep the ruler inside the arrangement.
    m_ruler->setParent(m_arrangement);
    m_ruler->setFixedHeight(kRulerHeight);
    rulerRow->addWidget(m_ruler, 1);
    arrangement->addLayout(rulerRow);

    m_list = new QScrollArea(m_arrangement);
    m_list->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which is why the horizontal scroll bar can stay
    // off; time is scrolled by the bar below the list instead.
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setProperty("orvelTutorialAnchor", QStringLiteral("openFolder"));
    auto *content = new EdgeFill(StudioColor::StudioWindowBackground, false, m_list);
    m_rowsLayout = new QVBoxLayout(content);
    // A track row holds the gap below it; the add-track row follows the last.
    m_rowsLayout->setContentsMargins(0, kRowSpacing, 0, kRowSpacing);
    m_rowsLayout->setSpacing(0);

    m_addTrackRow = new QWidget(content);
    auto *addRow = new QHBoxLayout(m_addTrackRow);
    addRow->setContentsMargins(6, 0, 6, 0);
    m_addTrack = new AddTrackButton(m_addTrackRow);
    connect(m_addTrack, &QAbstractButton::clicked, this, &PianoRollView::addTrack);
    addRow->addWidget(m_addTrack);
    addRow->addStretch(1);
    m_rowsLayout->addWidget(m_addTrackRow);
    // The stretch takes up the spare height, so that a few tracks stay at the top instead of
    // spreading over the list.
    m_rowsLayout->addStretch(1);
    m_list->setWidget(content);
    arrangement->addWidget(m_list, 1);

    auto *scrollRow = new QHBoxLayout;
    scrollRow->setSpacing(0);
    m_scrollFiller = new EdgeFill(StudioColor::StudioPanel, false, m_arrangement);
    m_scrollFiller->setFixedHeight(kScrollBarHeight);
    scrollRow->addWidget(m_scrollFiller);
    m_scrollBar = madeOr(parts().makeScrollBar, *this,
                         [this] { return new ArrangeScrollBar(viewModel(), this); });
    m_scrollBar->setParent(m_arrangement);
    m_scrollBar->setFixedHeight(kScrollBarHeight);
    scrollRow->addWidget(m_scrollBar, 1);
    arrangement->addLayout(scrollRow);
    column->addWidget(m_arrangement, 1);

    // Scrolling and zooming reach the rows this way too. With the track order unchanged,
    // syncRows() leaves the layout alone and just refreshes each row.
    connect(&viewModel(), &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                using Property = PianoRollViewModel::Property;
                if (property == Property::document || property == Property::currentTrackIndex ||
                    property == Property::expandedVoiceTrackID ||
                    property == Property::arrangeScrollX ||
                    property == Property::arrangePixelsPerBeat)
                    syncRows();
            });
    // Rows come first, because relayoutColumn() passes the real column width to the rows that
    // exist; until then they carry the initial 300.
    syncRows();
    relayoutColumn();
}

PianoRollView::~PianoRollView()
{
    // The filter hangs on the application object, and the view can be destroyed without a hide
    // event having taken it off.
    removeKeyFilter();
}

PianoRollViewModel &PianoRollView::viewModel() const
{
    return m_app.pianoRollVM();
}

MIDIPreviewPlayer &PianoRollView::player() const
{
    return m_app.midiPlayer();
}

double PianoRollView::storedColumnWidth() const
{
    return m_defaults ? TrackColumnWidth::stored(m_defaults->value(TrackColumnWidth::kSettingsKey))
                      : TrackColumnWidth::kDefault;
}

void PianoRollView::syncRows()
{
    // Matches the rows to the document by track id. Going from A, B, C to A, C, D deletes B's row,
    // makes one for D, keeps those of A and C, and then fills the layout again in the new order.
    const QList<MusicTrack> &tracks = viewModel().document().tracks;
    QList<QUuid> order;
    order.reserve(tracks.size());
    QSet<QUuid> present;
    present.reserve(tracks.size());
    for (const MusicTrack &track : tracks) {
        order.append(track.id);
        present.insert(track.id);
    }

    // Deleting a layout item leaves its widget alive, so the kept rows and the add-track row
    // survive this. The stretch goes as well and is added again below. m_order must keep the old
    // order until the second comparison has been made.
    if (order != m_order) {
        // The rows come out of the layout from the back, a step of constant
        // time each, so that neither a row deleted below nor one put back
        // has the layout searched for it.
        for (int i = m_rowsLayout->count() - 1; i >= 0; --i)
            delete m_rowsLayout->takeAt(i);
    }
    // Rows of tracks that are gone go; new tracks get a row; the rest stay.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        // The row widget is deleted before its entry is erased; erase() returns the next entry, so
        // the loop advances itself in the other branch alone.
        if (!present.contains(it.key())) {
            delete it.value();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    QWidget *content = m_list->widget();
    for (const QUuid &id : order) {
        if (m_rows.contains(id))
            continue;
        // The fallback is decided per track: a factory may return null for some ids and leave
        // those to the built-in row.
        PianoRollTrackRow *row = parts().makeRow ? parts().makeRow(*this, id) : nullptr;
        if (!row)
            row = new ArrangementTrackRow(*this, id, content);
        row->setParent(content);
        row->setColumnWidth(m_columnWidth);
        m_rows.insert(id, row);
    }
    if (order != m_order) {
        // A row shown in a shown list lays the whole list out again; with
        // the layout off, the rows are laid out once, after the last.
        m_rowsLayout->setEnabled(false);
        // A pure reorder also comes through here, with no row made or deleted.
        for (const QUuid &id : order) {
            PianoRollTrackRow *row = m_rows.value(id);
            m_rowsLayout->addWidget(row);
            // A widget added to a parent that is already visible stays hidden until it is shown.
            row->show();
        }
        m_rowsLayout->addWidget(m_addTrackRow);
        m_rowsLayout->addStretch(1);
        m_rowsLayout->setEnabled(true);
        m_rowsLayout->activate();
        m_order = order;
    }
    // Every row gets its index, even when the order is the same, and gets it before songChanged(),
    // so that a row refreshes under its present place. Removing track 1 of four, for example,
    // moves tracks 2 and 3 to 1 and 2.
    for (qsizetype i = 0; i < order.size(); ++i) {
        PianoRollTrackRow *row = m_rows.value(order[i]);
        row->setTrackIndex(static_cast<int>(i));
        row->songChanged();
    }
    m_addTrack->setEnabled(viewModel().canAddTrack());
}

void PianoRollView::relayoutColumn()
{
    // Falls back to the view's own width while the arrangement has none.
    const double available = m_arrangement->width() > 0 ? m_arrangement->width() : width();
    // The stored width is read but not written here, so a window that is narrow for a while does
    // not overwrite the user's wish.
    m_columnWidth = TrackColumnWidth::shown(storedColumnWidth(), available);
    // The fillers push the ruler and the scroll bar past the track column and the splitter gap: a
    // column of 300 gives 300 + 5 = 305.
    const int filler = static_cast<int>(std::lround(m_columnWidth)) + kSplitterGap;
    m_rulerFiller->setFixedWidth(filler);
    m_scrollFiller->setFixedWidth(filler);
    // The 12 are the add-track row's side margins of 6 each, so a column of 300 leaves a button of
    // 288. The lower bound keeps a very narrow column from giving a negative width.
    m_addTrack->setFixedWidth(std::max(0, static_cast<int>(std::lround(m_columnWidth)) - 12));
    for (PianoRollTrackRow *row : std::as_const(m_rows))
        row->setColumnWidth(m_columnWidth);
    // The width left for the lanes: 1000 available with a column of 300 gives 1000 - 300 - 5 =
    // 695. It is held at zero when the column takes everything.
    viewModel().arrangeViewportWidth = std::max(0.0, available - m_columnWidth - kSplitterGap);
}

void PianoRollView::openRoll(int trackIndex)
{
    // The track is selected before the panel is brought up, so the panel opens with it as the
    // model's choice.
    viewModel().selectTrack(static_cast<qsizetype>(trackIndex));
    if (showPanel)
        showPanel(m_app);
}

void PianoRollView::toggleVoice(const QUuid &trackID)
{
    // The model holds a single expanded id, so opening one track's voice list replaces another's.
    viewModel().setExpandedVoiceTrackID(
        PianoRollViewModel::toggledTrackID(trackID, viewModel().expandedVoiceTrackID()));
}

void PianoRollView::voicePicked()
{
    viewModel().setExpandedVoiceTrackID(std::nullopt);
}

void PianoRollView::beginSplitterDrag()
{
    m_splitDragStart = m_columnWidth;
}

void PianoRollView::dragSplitter(double distance)
{
    // The distance counts from the start of the drag, not from the previous step: with a start of
    // 300, distances of 10 and then 25 are both applied to 300. Without beginSplitterDrag() the
    // current width serves as the start.
    const double start = m_splitDragStart.value_or(m_columnWidth);
    // The new width travels through the settings: relayoutColumn() reads it back with
    // storedColumnWidth().
    if (m_defaults)
        m_defaults->setValue(TrackColumnWidth::kSettingsKey,
                             TrackColumnWidth::dragged(start, distance));
    relayoutColumn();
}

void PianoRollView::addTrack()
{
    // No row is made here; syncRows() does that once the model reports the changed document.
    viewModel().addTrack(std::nullopt, m_app.config().selectedCharacterName);
}

void PianoRollView::seek(int64_t tick)
{
    EditorTransport::seekPlayhead(viewModel(), player(), tick);
}

void PianoRollView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    PianoRollWindowController::shared().setAppState(&m_app);
    // A show can follow a hide that tore nothing down, such as restoring a minimised window, so
    // both the upkeep and the key filter are made only when absent.
    if (!m_upkeep)
        m_upkeep = new PianoRollViewUpkeep(&m_app, viewModel(), player(), this);
    installKeyFilter();
    relayoutColumn();
}

void PianoRollView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hide of the whole window is not a hide of the view: it comes back
    // with it.
    if (event->spontaneous())
        return;
    // Undoes what showEvent() set up; clearing the pointer lets the next show make a new upkeep.
    removeKeyFilter();
    delete m_upkeep;
    m_upkeep = nullptr;
}

void PianoRollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayoutColumn();
}

void PianoRollView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), StudioLook::color(StudioColor::StudioWindowBackground));
}

void PianoRollView::installKeyFilter()
{
    if (m_keyFilter)
        return;
    m_keyFilter = new EditorKeyFilter(m_app, viewModel(), player(), this);
    // Installed on the application, the filter is offered the events of other windows' widgets as
    // well, so it must not outlive the time the view is shown.
    qApp->installEventFilter(m_keyFilter);
}

void PianoRollView::removeKeyFilter()
{
    if (!m_keyFilter)
        return;
    qApp->removeEventFilter(m_keyFilter);
    delete m_keyFilter;
    m_keyFilter = nullptr;
}

} // namespace orvel
