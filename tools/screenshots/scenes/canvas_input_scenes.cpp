// Editing on the piano-roll canvas, on a song of two dozen notes: the lyric
// popover open on a note, a note being resized with its length label, a
// note dragged back past its neighbours, a rubber band being drawn, and the
// tool picker. The popups are windows of their own, so each picture lays
// the popup over the grabbed roll where it stands.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "editor/ui/toolbar/tool_picker.h"
#include "base/ui/popover_frame.h"
#include "screenshot_scene.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

struct EditRoll
{
    explicit EditRoll(const MusicDocument &song)
    {
        model = std::make_unique<PianoRollViewModel>(nullptr);
        model->setDocument(song);
        model->resetUndoHistory();
        model->setPixelsPerBeat(120.0);
        host = std::make_unique<PianoRollCanvasHost>(*model);
        host->resize(1100, 560);
        host->setWindowTitle(QStringLiteral("Orvel"));
        host->show();
        Shot::settle(20);
    }

    PianoRollCanvasView &canvas() { return *host->canvas(); }

    // A canvas point in view of the note at `index` of the current track.
    QPointF inside(int index, double xShare = 0.4)
    {
        const NoteEvent note = model->currentTrack().notes.at(index);
        const double x = double(note.tick) * model->pixelsPerTick();
        const double width = double(note.duration) * model->pixelsPerTick();
        return {x + width * xShare, model->y(note.pitch) + model->noteHeight() / 2.0};
    }

    void mouse(QEvent::Type type, QPointF canvasPoint, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at = canvasPoint - canvas().origin();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, canvas().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          {});
        QApplication::sendEvent(&canvas(), &event);
    }

    // The roll with `popup` laid over it where it stands on the screen.
    bool saveWith(Shot &shot, QWidget *popup, const QString &name)
    {
        host->show();
        Shot::settle(10);
        QPixmap picture = shot.grab(host.get());
        if (popup && popup->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - host->mapToGlobal(QPoint(0, 0)),
                               shot.grab(popup));
        }
        QLabel label;
        label.setPixmap(picture);
        label.resize(picture.deviceIndependentSize().toSize());
        return shot.saveWidget(&label, name);
    }

    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<PianoRollCanvasHost> host;
};

std::optional<MusicDocument> song(Shot &shot)
{
    std::optional<MusicDocument> melody = shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    if (!melody || melody->tracks.isEmpty() || melody->tracks.first().notes.size() < 12)
        return std::nullopt;
    return melody;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(canvas_input)
{
    const std::optional<MusicDocument> melody = song(shot);
    if (!melody)
        return shot.skip(QStringLiteral("the fixture song did not import"));
    EditRoll roll(*melody);
    PianoRollViewModel &model = *roll.model;
    model.setPendingScrollToNoteID(model.currentTrack().notes.at(3).id);
    Shot::settle(10);

    // The lyric popover on a note, after a double click.
    shot.eachLook([&] {
        const QPointF at = roll.inside(5);
        roll.mouse(QEvent::MouseButtonPress, at);
        roll.mouse(QEvent::MouseButtonRelease, at);
        roll.mouse(QEvent::MouseButtonDblClick, at);
        roll.mouse(QEvent::MouseButtonRelease, at);
        Shot::settle(10);
        roll.saveWith(shot, roll.canvas().lyricPopover(), QStringLiteral("canvas-input-lyric"));
        roll.canvas().closeLyricPopover();
        Shot::settle(4);
    });

    // A note's length being dragged: the label beside it.
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}}, [&] {
        const QPointF edge = roll.inside(7, 0.97);
        roll.mouse(QEvent::MouseButtonPress, edge);
        roll.mouse(QEvent::MouseMove, edge + QPointF(70, 0));
        Shot::settle(6);
        roll.saveWith(shot, nullptr, QStringLiteral("canvas-input-resize"));
        roll.mouse(QEvent::MouseButtonRelease, edge + QPointF(70, 0));
        model.undo();
        Shot::settle(4);
    });

    // A note dragged back past the two before it: it is drawn where it now
    // starts, among the notes it passed.
    shot.eachLook([&] {
        const QPointF from = roll.inside(8);
        const QPointF to = roll.inside(6, 0.0) + QPointF(-20, 0);
        roll.mouse(QEvent::MouseButtonPress, from);
        roll.mouse(QEvent::MouseMove, (from + to) / 2);
        roll.mouse(QEvent::MouseMove, to);
        Shot::settle(6);
        roll.saveWith(shot, nullptr, QStringLiteral("canvas-input-move"));
        roll.mouse(QEvent::MouseButtonRelease, to);
        model.undo();
        Shot::settle(4);
    });

    // A rubber band over a few notes.
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}}, [&] {
        const QPointF from = roll.inside(6, 0.0) + QPointF(-30, -60);
        roll.mouse(QEvent::MouseButtonPress, from);
        roll.mouse(QEvent::MouseMove, from + QPointF(220, 110));
        Shot::settle(6);
        roll.saveWith(shot, nullptr, QStringLiteral("canvas-input-band"));
        roll.mouse(QEvent::MouseButtonRelease, from + QPointF(220, 110));
        Shot::settle(4);
    });

    // The tool picker, after a right click on empty space.
    model.setCurrentTool(PianoRollTool::Pencil);
    shot.eachLook([&] {
        const QPointF empty = roll.inside(4, 0.5) + QPointF(0, -70);
        roll.mouse(QEvent::MouseButtonPress, empty, Qt::RightButton);
        Shot::settle(6);
        roll.saveWith(shot, roll.canvas().toolPicker(), QStringLiteral("canvas-input-tools"));
        roll.canvas().dismissToolPicker();
        Shot::settle(4);
    });
    roll.host->close();
    return true;
}
