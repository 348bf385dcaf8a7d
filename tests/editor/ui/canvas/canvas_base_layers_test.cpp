// What lies under the notes is kept as a picture of the visible rectangle:
// a whole pass laid down from it must be the very pixels of a pass drawn
// afresh, after every change of the view, the look or the song's time.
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

// At a device pixel ratio of 1 and of 2.
class CanvasBaseLayersTest : public test::CanvasFixture, public testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // The document goes into the model before the canvas takes its frame size, since
        // canvasWidth() and canvasHeight() are read from the model.
        MusicDocument document = song({coloured({note(0, 480, 60), note(960, 480, 64), note(2400, 960, 71)}, "#3060C0"),
                                       coloured({note(480, 960, 55)}, "#C06030")});
        document.tempoMap = {{0, 120.0}};
        model().setDocument(document);
        canvas.setViewModel(&model());
        canvas.setFrameSize(QSizeF(model().canvasWidth(), model().canvasHeight()));
        canvas.resize(700, 300);
        canvas.setOrigin(QPointF(0.0, 600.0));
    }

    void TearDown() override
    {
        // The text scale is shared by the whole process and one case enlarges it, so it is put
        // back here for the tests that follow. The look is put back by the base fixture.
        TextScale::shared().setSize(TextScale::Size::Standard);
        CanvasFixture::TearDown();
    }

    // The visible rectangle as a whole pass paints it, at `dpr`.
    QImage pass(double dpr)
    {
        // The image holds device pixels while the painter works in points: at a ratio of 2, the
        // 700 by 300 canvas gives 1,400 by 600 pixels.
        QImage image(canvas.size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(sentinel());
        QPainter painter(&image);
        // paintCanvas() takes canvas coordinates, so moving by the negated origin brings the
        // visible rectangle to the image's top left corner.
        painter.translate(-canvas.origin());
        canvas.paintCanvas(painter, canvas.toCanvas(QRectF(canvas.rect())));
        return image;
    }

    QImage fresh(double dpr)
    {
        // Both caches are off for this one pass, so the reference owes nothing to a kept picture.
        // They are on again before returning, because the passes compared with it have to use
        // them.
        canvas.setBaseLayerCacheEnabled(false);
        canvas.setUnderCurrentTrackCacheEnabled(false);
        QImage image = pass(dpr);
        canvas.setUnderCurrentTrackCacheEnabled(true);
        canvas.setBaseLayerCacheEnabled(true);
        return image;
    }

    void changeSong(const std::function<void(MusicDocument &)> &change)
    {
        // The change is made on a copy and the whole document is set again, so the canvas learns
        // of it as of any new document.
        MusicDocument document = model().document();
        change(document);
        model().setDocument(document);
    }

    PianoRollCanvasView canvas;
};

TEST_P(CanvasBaseLayersTest, AWholePassFromTheKeptPictureIsTheSameAsOneDrawnAfresh)
{
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    // The cases run in order on one canvas and nothing is undone between them, so "key" changes
    // only the root of the shading set before it, and the large text stays to the end. The small
    // steps, such as note height 19.0 to 19.05 or a scroll by one point, catch a picture reused
    // for a view that is nearly but not quite its own.
    const std::vector<Case> cases{
        {"nothing", [] {}},
        {"scroll", [&] { canvas.setOrigin(QPointF(300.0, 640.0)); }},
        {"scroll by a row's fraction", [&] { canvas.setOrigin(QPointF(300.0, 647.0)); }},
        {"scroll by a point", [&] { canvas.setOrigin(QPointF(301.0, 648.0)); }},
        {"time zoom", [&] { model().setPixelsPerBeat(133.0); }},
        {"time zoom by a step", [&] { model().setPixelsPerBeat(134.0); }},
        {"pitch zoom", [&] { model().setNoteHeight(19.0); }},
        {"pitch zoom by a step", [&] { model().setNoteHeight(19.05); }},
        {"look", [&] { StudioLook::setAppearance(Appearance::Light); }},
        {"text size", [&] { TextScale::shared().setSize(TextScale::Size::XLarge); }},
        {"canvas size", [&] { canvas.resize(820, 260); }},
        {"scale shading", [&] { model().setScaleAssist({ScaleAssistMode::Display, ScaleType::Major, 62}); }},
        {"key", [&] { model().setScaleAssist({ScaleAssistMode::Display, ScaleType::Major, 67}); }},
        {"scale", [&] { model().setScaleAssist({ScaleAssistMode::Display, ScaleType::NaturalMinor, 67}); }},
        {"tempo", [&] { changeSong([](MusicDocument &d) { d.tempoMap = {{0, 120.0}, {960, 90.0}}; }); }},
        {"signature",
         [&] { changeSong([](MusicDocument &d) { d.timeSignatures = {{0, 4, 4}, {1920, 3, 4}}; }); }},
        {"first signature", [&] { changeSong([](MusicDocument &d) { d.timeSignatures = {{0, 7, 8}}; }); }},
        {"resolution", [&] { changeSong([](MusicDocument &d) { d.ppq = 960; }); }},
        {"dark look again", [&] { StudioLook::setAppearance(Appearance::Dark); }},
    };
    const double dpr = GetParam();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The state before, seen twice so that its picture is kept.
        pass(dpr);
        // Without a kept picture of the old state, a stale one could not turn up after the change,
        // and the case would prove nothing.
        pass(dpr);
        c.change();
        settle();
        // The reference is drawn after the change has settled and before the three passes, which
        // then run with no change between them. Image equality covers every pixel, so a spot left
        // in the sentinel colour by only one side fails too.
        const QImage reference = fresh(dpr);
        EXPECT_TRUE(pass(dpr) == reference) << "the first pass of a new view";
        EXPECT_TRUE(pass(dpr) == reference) << "the pass that keeps its picture";
        EXPECT_TRUE(pass(dpr) == reference) << "laid down from the picture just kept";
    }
}

// Each ratio runs as a test of its own with a new fixture, so the second starts again from the
// first song, view and look.
INSTANTIATE_TEST_SUITE_P(PixelRatios, CanvasBaseLayersTest, testing::Values(1.0, 2.0));

} // namespace
} // namespace orvel
