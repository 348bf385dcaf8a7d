// The strips around the piano roll on a song of two dozen notes: the time
// ruler above the canvas host (with a tempo change, a 3/4 passage and the
// loop range), the keyboard column to its left, the velocity lane under the
// divider handle with its value bubble, and the note inspector on a
// selection. A second picture holds an Alt+drag on the ruler, its insert
// overlay showing.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/keyboard_column_view.h"
#include "editor/ui/toolbar/note_inspector_view.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/rulers/time_ruler_view.h"
#include "editor/ui/canvas/velocity_divider_handle.h"
#include "editor/ui/canvas/velocity_lane_view.h"
#include "editor/ui/canvas/velocity_popup_label.h"
#include "editor/voices/voice_color_store.h"
#include "screenshot_scene.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

// Owns the model and the window, while the plain pointers name views that the window owns. Members
// are destroyed in reverse order, so the window and its views go first, then the model they refer
// to, then the colour store the model refers to. Keep the three owners in this order.
struct SideViewsWindow
{
    explicit SideViewsWindow(const MusicDocument &song)
    {
        colors = std::make_unique<VoiceColorStore>(nullptr);
        colors->setCharacterNames({QStringLiteral("TestVoiceA")});
        model = std::make_unique<PianoRollViewModel>(nullptr, *colors);
        model->setDocument(song);
        model->resetUndoHistory();

        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Orvel"));
        window->resize(1280, 720);
        // The grid takes all the width the inspector leaves: 1280 less 280 gives it 1000 pixels.
        auto *row = new QHBoxLayout(window.get());
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *grid = new QGridLayout;
        grid->setSpacing(0);
        row->addLayout(grid, 1);

        ruler = new TimeRulerView(*model, window.get());
        keys = new KeyboardColumnView(window.get());
        host = new PianoRollCanvasHost(*model, window.get());
        handle = new VelocityDividerHandle(window.get());
        lane = new VelocityLaneView(*model, window.get());
        lane->setFixedHeight(int(model->velocityLaneHeight()));
        // An empty widget fills the corner beside the ruler, and another the one beside the
        // velocity lane, so that both line up with the canvas in column 1.
        grid->addWidget(new QWidget(window.get()), 0, 0);
        grid->addWidget(ruler, 0, 1);
        grid->addWidget(keys, 1, 0);
        grid->addWidget(host, 1, 1);
        // Spans both columns, so the divider also runs under the keyboard.
        grid->addWidget(handle, 2, 0, 1, 2);
        grid->addWidget(new QWidget(window.get()), 3, 0);
        grid->addWidget(lane, 3, 1);
        // Only the canvas's row and column stretch, so it takes up the spare room and the strips
        // keep their own sizes.
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(1, 1);

        inspector = new NoteInspectorView(*model, window.get());
        inspector->setFixedWidth(280);
        row->addWidget(inspector);
        // In no layout: it floats over the other views and is placed by window coordinates.
        bubble = new VelocityPopupLabel(window.get());
        bubble->hide();

        // Keeps the keys level with the canvas rows as the canvas scrolls. With the keyboard as
        // context object, the connection ends when the keyboard is destroyed.
        QObject::connect(host, &PianoRollCanvasHost::verticalOffsetChanged, keys,
                         [this](double y) { keys->setScrollOffsetY(y); });
    }

    std::unique_ptr<VoiceColorStore> colors;
    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<QWidget> window;
    TimeRulerView *ruler = nullptr;
    KeyboardColumnView *keys = nullptr;
    PianoRollCanvasHost *host = nullptr;
    VelocityDividerHandle *handle = nullptr;
    VelocityLaneView *lane = nullptr;
    NoteInspectorView *inspector = nullptr;
    VelocityPopupLabel *bubble = nullptr;
};

// Delivers the event before returning, so it can live on the stack. A move carries no button of
// its own but reports the left one as held, which is what makes it a drag; the scene sends only a
// press and moves.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF pos, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Sets up the model first, shows the window, then takes the full picture, and last holds a single
// drag on the ruler for two pictures of the ruler alone.
ORVEL_SCREENSHOT_SCENE(side_views)
{
    std::optional<MusicDocument> song = shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    // The code below uses notes up to index 6, so a song with fewer than 12 notes is turned away
    // before any is read.
    if (!song || song->tracks.isEmpty() || song->tracks[0].notes.size() < 12)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    song->tracks[0].characterName = QStringLiteral("TestVoiceA");
    // A tempo change and a 3/4 passage, so the ruler shows its labels.
    const int64_t bar = song->ticksPerBar();
    // The bar length was read before the 3/4 passage is added. In a 4/4 song with 480 ticks per
    // beat a bar is 1920 ticks, which puts the tempo change at tick 7680 and the 3/4 passage at
    // 11520.
    song->tempoMap.append({4 * bar, 96.5});
    song->timeSignatures.append({6 * bar, 3, 4});
    SideViewsWindow view(*song);
    PianoRollViewModel &model = *view.model;
    // A reference into the model's own document, so nothing below may replace that document while
    // the notes are still read.
    const NoteList &notes = model.document().tracks[0].notes;
    model.setSelectedNoteIDs({notes[4].id, notes[5].id, notes[6].id});
    model.setLoopStartTick(bar);
    model.setLoopEndTick(3 * bar);
    model.setLoopEnabled(true);
    model.setPlayheadTick(notes[2].tick);
    model.setPixelsPerBeat(60.0);
    view.keys->setNoteHeight(model.noteHeight());
    view.keys->setHeldPitches({int(notes[3].pitch)});
    view.window->show();
    Shot::settle(10);
    // Takes the canvas's offset directly once the layout has settled, so the keys are level even
    // if no change was signalled.
    view.keys->setScrollOffsetY(view.host->publishedVerticalOffset());

    // The bubble as a bar drag would show it.
    const QRectF barRect = view.lane->laneLayout().barRect(notes[5]);
    view.bubble->setValue(notes[5].velocity);
    // The bar's corner is in the lane's coordinates, while the bubble is a child of the window,
    // hence the mapping.
    view.bubble->showAt(view.lane->mapTo(view.window.get(), barRect.topLeft()));
    shot.eachLook([&] { shot.save(view.window.get(), QStringLiteral("side-views")); });
    view.bubble->hide();

    // An Alt+drag of two beats held on the ruler, then one dragged leftward.
    const double beat = 60.0;
    // The x of the fifth bar's start within the ruler. In 4/4 at 60 pixels per beat, four bars are
    // 16 beats or 960 pixels, less what is scrolled off at the left.
    const double from = model.pixelsPerTick() * double(4 * bar) - view.ruler->scrollOffsetX();
    // No release follows, so both moves below belong to this one drag and the overlay stays up
    // while the pictures are taken.
    sendMouse(view.ruler, QEvent::MouseButtonPress, {from, 30}, Qt::AltModifier);
    sendMouse(view.ruler, QEvent::MouseMove, {from + 2 * beat, 30}, Qt::AltModifier);
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}},
                  [&] { shot.saveWidget(view.ruler, QStringLiteral("side-views-insert")); });
    // Measured from the press and not from the last move: four beats are 240 pixels, so a press at
    // 960 puts the pointer at 720.
    sendMouse(view.ruler, QEvent::MouseMove, {from - 4 * beat, 30}, Qt::AltModifier);
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}},
                  [&] { shot.saveWidget(view.ruler, QStringLiteral("side-views-delete")); });
    view.window->close();
    return true;
}
