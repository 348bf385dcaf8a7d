/*
 * Builds the editing area as two columns side by side and keeps its views in step. Input from a
 * view travels through a callback or signal to the model, the transport or the preview player;
 * changes come back through the propertyChanged signals and lead to the refresh methods or
 * straight to the keyboard. The refresh methods read the present state again instead of taking it
 * from the signal, so they can run more than once and in any order. The constructor makes the
 * views first, connects them next and pulls in the starting state last.
 */
#include "app/ui/piano_roll_window/main_roll_pane.h"

#include "app/app_state.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "base/studio_palette.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_look.h"
#include "editor/transport/editor_transport.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/keyboard_column_view.h"
#include "editor/ui/rulers/modal_ruler_dialogs.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "editor/ui/rulers/time_ruler_view.h"
#include "editor/ui/canvas/velocity_divider_handle.h"
#include "editor/ui/canvas/velocity_lane_view.h"
#include "editor/ui/canvas/velocity_popup_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A corner of the keyboard column: a fill with a line along its trailing
// edge, and a divider along its top or bottom edge.
class ColumnCorner : public QWidget {
  public:
    ColumnCorner(StudioColor fill, bool dividerOnTop, QWidget *parent)
        : QWidget(parent), m_fill(fill), m_dividerOnTop(dividerOnTop)
    {
        // Same width as the keyboard view, so the corners and the keys form one straight column.
        setFixedWidth(KeyboardColumnView::kWidth);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), StudioLook::color(m_fill));
        const int y = m_dividerOnTop ? 0 : height() - 1;
        painter.fillRect(QRect(0, y, width(), 1), StudioLook::color(StudioColor::StudioSubtleFill));
        painter.fillRect(QRect(width() - 1, 0, 1, height()),
                         StudioLook::color(StudioColor::StudioBorder));
    }

  private:
    StudioColor m_fill;
    bool m_dividerOnTop;
};

} // namespace

// The three references are stored, not copied, so app, model and player must outlive the pane.
MainRollPane::MainRollPane(AppState &app, PianoRollViewModel &model, MIDIPreviewPlayer &player,
                           QWidget *parent)
    : QWidget(parent), m_app(app), m_model(model), m_player(player)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *keys = new QVBoxLayout;
    keys->setSpacing(0);
    auto *rulerCorner = new ColumnCorner(StudioColor::StudioRaised, false, this);
    // The corner and the ruler share one height; this makes the keyboard and the canvas start at
    // the same y, as their common scroll offset needs.
    rulerCorner->setFixedHeight(TimeRulerView::kHeight);
    keys->addWidget(rulerCorner);
    m_keyboard = new KeyboardColumnView(this);
    keys->addWidget(m_keyboard, 1);
    m_laneCorner = new ColumnCorner(StudioColor::StudioPanel, true, this);
    keys->addWidget(m_laneCorner);
    row->addLayout(keys);

    auto *roll = new QVBoxLayout;
    roll->setSpacing(0);
    m_ruler = new TimeRulerView(model, this);
    m_ruler->setFixedHeight(TimeRulerView::kHeight);
    m_ruler->setDialogs(std::make_shared<ModalRulerDialogs>(m_ruler));
    roll->addWidget(m_ruler);
    m_host = new PianoRollCanvasHost(model, this);
    roll->addWidget(m_host, 1);
    m_divider = new VelocityDividerHandle(this);
    m_divider->setFixedHeight(VelocityDividerHandle::kHeight);
    roll->addWidget(m_divider);
    m_lane = new VelocityLaneView(model, this);
    roll->addWidget(m_lane);
    row->addLayout(roll, 1);

    // In no layout, since it floats over the other views; made last, it stacks above them.
    m_popup = new VelocityPopupLabel(this);
    m_popup->hide();

    // Every preview sounds on the one preview player.
    auto preview = [this](int pitch, double seconds) {
        m_player.previewNote(pitch, kPreviewVelocity, seconds);
    };
    m_keyboard->onKeyPressed = [preview](int pitch) { preview(pitch, kPlacedPreviewSeconds); };
    connect(m_host->canvas(), &PianoRollCanvasView::notePlaced, this,
            [preview](int pitch) { preview(pitch, kPlacedPreviewSeconds); });
    connect(m_host->canvas(), &PianoRollCanvasView::pitchChanged, this,
            [preview](int pitch) { preview(pitch, kPitchPreviewSeconds); });
    connect(m_host, &PianoRollCanvasHost::verticalOffsetChanged, m_keyboard,
            &KeyboardColumnView::setScrollOffsetY);
    m_ruler->onSeek = [this](int64_t tick) {
        EditorTransport::seekPlayhead(m_model, m_player, tick);
    };
    m_divider->onDrag = [this](double distance) {
        m_model.setVelocityLaneHeight(laneHeightAfterDrag(m_model.velocityLaneHeight(), distance));
    };
    // An empty value hides the read-out. A position arrives in screen coordinates, while the popup
    // is placed in the pane's own, hence the mapping.
    m_lane->onVelocityDrag = [this](std::optional<int64_t> value, QPointF globalPos) {
        if (!value) {
            m_popup->hide();
            return;
        }
        m_popup->setValue(*value);
        m_popup->showAt(mapFromGlobal(globalPos));
    };

    connect(&model, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                using Property = PianoRollViewModel::Property;
                switch (property) {
                case Property::noteHeight:
                case Property::scaleAssist:
                case Property::scaleOnlyDisplay:
                case Property::document:
                case Property::currentTrackIndex:
                    refreshKeyboard();
                    break;
                case Property::velocityLaneHeight:
                    refreshLaneHeight();
                    break;
                // The follow target is playhead times zoom, so a change of either moves it.
                case Property::playheadTick:
                case Property::pixelsPerBeat:
                    refreshPlaybackFollow();
                    break;
                default:
                    break;
                }
            });
    connect(&player, &MIDIPreviewPlayer::propertyChanged, this,
            [this](MIDIPreviewPlayer::Property property) {
                if (property == MIDIPreviewPlayer::Property::isPlaying)
                    refreshPlaybackFollow();
            });
    connect(&app.midiInput(), &MIDIInputManager::propertyChanged, this,
            [this](MIDIInputManager::Property property) {
                if (property == MIDIInputManager::Property::heldPitches)
                    m_keyboard->setHeldPitches(m_app.midiInput().heldPitches());
            });

    // Signals report later changes only; what already holds must be fetched once here.
    m_keyboard->setScrollOffsetY(m_host->publishedVerticalOffset());
    m_keyboard->setHeldPitches(app.midiInput().heldPitches());
    refreshKeyboard();
    refreshLaneHeight();
    refreshPlaybackFollow();
}

// Down is positive and shrinks the lane: from 120, a drag of 30 gives 90, one of 100 gives 20 and
// is raised to 40, and one of -300 gives 420 and is cut to 300.
double MainRollPane::laneHeightAfterDrag(double height, double distance)
{
    const double wanted = height - distance;
    // A NaN would pass through std::clamp unchanged and then reach lround(), so a result that is
    // not finite keeps the old height.
    if (!std::isfinite(wanted))
        return height;
    return std::clamp(wanted, kMinimumLaneHeight, kMaximumLaneHeight);
}

void MainRollPane::refreshKeyboard()
{
    m_keyboard->setNoteHeight(m_model.noteHeight());
    m_keyboard->setScaleAssist(m_model.scaleAssist());
    // An empty optional, not an empty list, tells the keyboard that no rows are collapsed.
    if (m_model.isRowCollapseActive())
        m_keyboard->setCollapsedRows(m_model.visiblePitches());
    else
        m_keyboard->setCollapsedRows(std::nullopt);
}

void MainRollPane::refreshLaneHeight()
{
    // Rounded once and used for both widgets, so that the lane and its corner cannot differ by a
    // pixel: 99.6 gives 100 for each.
    const int height = static_cast<int>(std::lround(m_model.velocityLaneHeight()));
    m_lane->setFixedHeight(height);
    m_laneCorner->setFixedHeight(height);
}

void MainRollPane::refreshPlaybackFollow()
{
    // While playing, the target is the playhead in pixels: tick 4800 at 0.1 pixels per tick gives
    // 480. When stopped it is emptied, so no old target remains with the host.
    if (m_player.isPlaying())
        m_host->setTargetScrollX(m_model.pixelsPerTick() *
                                 static_cast<double>(m_model.playheadTick()));
    else
        m_host->setTargetScrollX(std::nullopt);
}

} // namespace orvel
