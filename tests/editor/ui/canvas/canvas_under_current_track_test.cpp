// The base layers and the notes of the tracks not being edited are kept as
// one picture: a whole pass laid down from it must be the very pixels of a
// pass drawn afresh, after every change of the view, the look, the tracks
// and their notes, and never show the notes as they were.
#include "base/text_scale.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "canvas_fixture.h"

#include <functional>
#include <vector>

namespace orvel {
namespace {

using test::coloured;
using test::note;
using test::song;

NoteEvent breathing(int64_t tick, int64_t duration, int64_t pitch)
{
    NoteEvent n = note(tick, duration, pitch);
    n.hasBreathAfter = true;
    return n;
}

// Tracks of many notes, some of them longer than the view and some under
// its edges, at a device pixel ratio of 1 and of 2.
class CanvasUnderCurrentTrackTest : public test::CanvasFixture, public testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        QList<NoteEvent> current{note(0, 480, 60, QStringLiteral("あいうえお")), breathing(960, 240, 62),
                                 note(1440, 960, 64, QStringLiteral("か"))};
        QList<NoteEvent> other;
        QList<NoteEvent> third{note(0, 48000, 57), breathing(700, 90, 66)};
        for (int i = 0; i < 200; ++i) {
            other.append(i % 7 == 0 ? breathing(i * 120, 100, 52 + i % 17) : note(i * 120, 90 + i % 5 * 30, 52 + i % 17));
            third.append(note(i * 180 + 45, 60, 70 - i % 11));
        }
        MusicDocument document = song({coloured(current, "#3060C0"), coloured(other, "#C06030"),
                                       coloured(third, "#30A060"), coloured({note(240, 960, 61)}, "#A030A0", true)});
        document.tempoMap = {{0, 120.0}};
        model().setDocument(document);
        canvas.setViewModel(&model());
        canvas.setFrameSize(QSizeF(model().canvasWidth(), model().canvasHeight()));
        canvas.resize(700, 300);
        canvas.setOrigin(QPointF(0.0, 600.0));
        device = canvas.size() + QSize(90, 40);
    }

    void TearDown() override
    {
        TextScale::shared().setSize(TextScale::Size::Standard);
        CanvasFixture::TearDown();
    }

    // The visible rectangle as a whole pass paints it into a window larger
    // than the canvas, the canvas 60 points from its left and 20 from its top.
    QImage pass(double dpr) { return passOf(canvas, dpr); }

    QImage passOf(PianoRollCanvasView &view, double dpr)
    {
        QImage image(device * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(sentinel());
        QPainter painter(&image);
        painter.translate(QPointF(60.0, 20.0) - view.origin());
        view.paintCanvas(painter, view.toCanvas(QRectF(view.rect())));
        painter.end();
        // What lands beside the canvas the window's clip would cut away.
        return image.copy(QRect(QPoint(60, 20) * dpr, view.size() * dpr));
    }

    // Drawn by a canvas of its own, with no picture and no lookup of the
    // song kept from before.
    QImage fresh(double dpr)
    {
        PianoRollCanvasView anew;
        anew.setViewModel(&model());
        anew.setFrameSize(canvas.frameSize());
        anew.resize(canvas.size());
        anew.setOrigin(canvas.origin());
        anew.setUnderCurrentTrackCacheEnabled(false);
        anew.setBaseLayerCacheEnabled(false);
        return passOf(anew, dpr);
    }

    // The current track's notes moved as a drag of them all moves them.
    void moveCurrentTrack(int64_t ticks, int64_t pitches)
    {
        QList<NoteEvent> moved;
        for (NoteEvent n : model().document().tracks[0].notes) {
            n.tick += ticks;
            n.pitch += pitches;
            moved.append(n);
        }
        model().updateNotes(0, moved);
    }

    void changeSong(const std::function<void(MusicDocument &)> &change)
    {
        MusicDocument document = model().document();
        change(document);
        model().setDocument(document);
    }

    void changeNote(qsizetype track, qsizetype index, const std::function<void(NoteEvent &)> &change)
    {
        changeSong([&](MusicDocument &d) {
            NoteEvent n = d.tracks[track].notes.at(index);
            change(n);
            d.tracks[track].notes[index] = n;
        });
    }

    PianoRollCanvasView canvas;
    QSize device;
};

TEST_P(CanvasUnderCurrentTrackTest, AWholePassFromTheKeptPictureIsTheSameAsOneDrawnAfresh)
{
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}},
        {"selection", [&] { model().selectAllNotes(); }},
        {"no selection", [&] { model().setSelectedNoteIDs({}); }},
        {"lyric", [&] { changeNote(0, 2, [](NoteEvent &n) { n.lyric = QStringLiteral("さしすせそ"); }); }},
        {"current track's note moved", [&] { changeNote(0, 1, [](NoteEvent &n) { n.pitch += 2; }); }},
        {"other track's note moved", [&] { changeNote(1, 3, [](NoteEvent &n) { n.pitch += 1; }); }},
        {"other track's note longer", [&] { changeNote(2, 5, [](NoteEvent &n) { n.duration += 30; }); }},
        {"other track's breath", [&] { changeNote(1, 4, [](NoteEvent &n) { n.hasBreathAfter = true; }); }},
        {"other track's note gone", [&] { changeSong([](MusicDocument &d) { d.tracks[1].notes.removeAt(2); }); }},
        {"track colour", [&] { model().setTrackColor(QStringLiteral("#20C0C0"), 2); }},
        {"track muted", [&] { model().toggleTrackMute(1); }},
        {"track unmuted", [&] { model().toggleTrackMute(3); }},
        {"current track", [&] { model().selectTrack(1); }},
        {"first track again", [&] { model().selectTrack(0); }},
        {"scroll", [&] { canvas.setOrigin(QPointF(300.0, 640.0)); }},
        {"scroll by a point", [&] { canvas.setOrigin(QPointF(301.0, 641.0)); }},
        {"current track's notes dragged", [&] {
             model().pushUndo(QStringLiteral("移動"));
             moveCurrentTrack(120, 1);
         }},
        {"dragged on onto the next notes", [&] { moveCurrentTrack(480, -1); }},
        {"dragged back to the song's start", [&] { moveCurrentTrack(-600, 0); }},
        {"dragged on from there", [&] { moveCurrentTrack(240, 2); }},
        {"drag undone", [&] { model().undo(); }},
        {"drag redone", [&] { model().redo(); }},
        {"time zoom", [&] { model().setPixelsPerBeat(133.0); }},
        {"time zoom by a step", [&] { model().setPixelsPerBeat(134.0); }},
        {"pitch zoom", [&] { model().setNoteHeight(19.0); }},
        {"look", [&] { StudioLook::setAppearance(Appearance::Light); }},
        {"text size", [&] { TextScale::shared().setSize(TextScale::Size::XLarge); }},
        {"canvas size", [&] { canvas.resize(640, 260); }},
        {"window size", [&] { device += QSize(7, 3); }},
        {"dark look again", [&] { StudioLook::setAppearance(Appearance::Dark); }},
    };
    const double dpr = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The state before, seen twice so that its picture is kept.
        pass(dpr);
        pass(dpr);
        c.change();
        settle();
        const QImage reference = fresh(dpr);
        EXPECT_TRUE(pass(dpr) == reference) << "the first pass after the change";
        EXPECT_TRUE(pass(dpr) == reference) << "the pass that keeps its picture";
        EXPECT_TRUE(pass(dpr) == reference) << "laid down from the picture just kept";
    }
}

INSTANTIATE_TEST_SUITE_P(PixelRatios, CanvasUnderCurrentTrackTest, testing::Values(1.0, 2.0));

} // namespace
} // namespace orvel
