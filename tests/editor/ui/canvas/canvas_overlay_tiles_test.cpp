// The waveform and pitch curves are kept as tiles between passes: what they
// show must match drawing afresh, strips must join, and every change the
// overlays are drawn from must show on the next pass.
#include "editor/neutrino_output_folder.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"

#include "canvas_fixture.h"

#include <sndfile.h>

#include <cmath>
#include <functional>
#include <vector>

namespace orvel {
namespace {

using test::coloured;
using test::note;
using test::song;

constexpr int kRate = 2000;
constexpr double kSeconds = 12.0;

class CanvasOverlayTilesTest : public test::CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        MusicDocument document = song({coloured({note(0, 480, 60), note(960, 480, 64)}, "#3060C0")});
        document.tempoMap = {{0, 100.0}};
        model().setDocument(document);
        model().setWaveform(WaveformData::analyze(swellingTone(), 16));
        ASSERT_TRUE(model().waveform());
        model().setOriginalPitchCurve(curve(261.6, 0.0));
        model().setEditedPitchCurve(curve(261.6, 0.03));
        canvas.setViewModel(&model());
        canvas.setFrameSize(QSizeF(model().canvasWidth(), model().canvasHeight()));
    }

    // A tone whose loudness swells and fades twice a second, so the
    // envelope has a shape at every zoom.
    QString swellingTone()
    {
        std::vector<float> samples(static_cast<size_t>(kSeconds * kRate));
        for (size_t i = 0; i < samples.size(); ++i) {
            const double t = double(i) / kRate;
            samples[i] = float(0.5 * std::abs(std::sin(2.0 * M_PI * t)) * std::sin(2.0 * M_PI * 110.0 * t));
        }
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        const QString file = folder.path(QStringLiteral("take.wav"));
        SNDFILE *sound = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        sf_writef_float(sound, samples.data(), sf_count_t(samples.size()));
        sf_close(sound);
        return file;
    }

    // A wavering curve with a rest every second; `raise` lifts the edit.
    static PitchCurve curve(double hz, double raise)
    {
        PitchCurve c;
        const int frames = int(kSeconds / c.frameIntervalSec);
        for (int i = 0; i < frames; ++i) {
            const bool voiced = (i / 40) % 5 != 4;
            c.frequencies.append(voiced ? float(hz * (1.0 + raise + 0.02 * std::sin(i * 0.1))) : 0.0f);
        }
        return c;
    }

    // The part of the canvas the overlays cross: rows 40..80 and the first
    // 1500 points (wider than several tiles) within the canvas frame.
    QRect area()
    {
        const double rowHeight = model().noteHeight();
        const int width = std::min(1500, int(canvas.frameSize().width()));
        return QRect(0, int((127 - 80) * rowHeight), width, int(40 * rowHeight));
    }

    QImage fresh(const QRect &rect)
    {
        canvas.setOverlayTilesEnabled(false);
        QImage image = picture(canvas, rect);
        canvas.setOverlayTilesEnabled(true);
        return image;
    }

    // The largest difference of any channel at any pixel.
    static int largestDifference(const QImage &a, const QImage &b)
    {
        if (a.size() != b.size())
            return 256;
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
            const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
            for (int x = 0; x < a.width(); ++x) {
                largest = std::max({largest, std::abs(qRed(pa[x]) - qRed(pb[x])),
                                    std::abs(qGreen(pa[x]) - qGreen(pb[x])), std::abs(qBlue(pa[x]) - qBlue(pb[x])),
                                    std::abs(qAlpha(pa[x]) - qAlpha(pb[x]))});
            }
        }
        return largest;
    }

    // Room for antialiasing rounding; the tiles have matched exactly so far,
    // and a note's corner at the canvas edge can differ by a step or two
    // between a strip and a whole pass.
    static constexpr int kRounding = 3;

    test::NeutrinoOutputFolder folder;
    PianoRollCanvasView canvas;
};

TEST_F(CanvasOverlayTilesTest, KeptTilesLookLikeDrawingAfreshAndStripsJoin)
{
    const QRect whole = area();
    const QImage reference = fresh(whole);
    const QImage tiled = picture(canvas, whole);
    EXPECT_LE(largestDifference(tiled, reference), kRounding);
    // Something was drawn at all: the overlays differ from a roll without them.
    model().setShowWaveform(false);
    model().setShowPitchCurve(false);
    EXPECT_GT(largestDifference(picture(canvas, whole), reference), 60);
    model().setShowWaveform(true);
    model().setShowPitchCurve(true);

    // Strips across tile edges, as the playhead and scrolling repaint, are
    // the same pixels as the whole pass.
    for (const int left : {0, 250, 255, 511, 700, 1023, 1290}) {
        const QRect strip(left, whole.top(), 12, whole.height());
        EXPECT_LE(largestDifference(picture(canvas, strip), tiled.copy(strip.translated(-whole.topLeft()))), kRounding)
            << "strip at " << left;
    }
}

TEST_F(CanvasOverlayTilesTest, EveryChangeTheOverlaysAreDrawnFromShowsOnTheNextPass)
{
    struct Case
    {
        const char *what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"zoom", [&] { model().setPixelsPerBeat(120.0); }},
        {"row height", [&] { model().setNoteHeight(18.0); }},
        {"time offset", [&] { model().setF0DisplayOffsetSec(0.35); }},
        {"transpose", [&] { model().setF0TransposeSemitones(2); }},
        {"tempo",
         [&] {
             MusicDocument document = model().document();
             document.tempoMap[0].bpm = 150.0;
             model().setDocument(document);
         }},
        {"edited curve", [&] { model().setEditedPitchCurve(curve(293.7, 0.0)); }},
        {"curve brushed",
         [&] {
             model().brushF0(1.0, 66.0);
             model().setF0BrushDragInProgress(false);
         }},
        {"sung curve", [&] { model().setOriginalPitchCurve(curve(220.0, 0.0)); }},
        {"take", [&] { model().setWaveform(WaveformData::analyze(swellingTone(), 64)); }},
        {"look", [&] { StudioLook::setAppearance(Appearance::Light); }},
        {"canvas width", [&] { canvas.setFrameSize(QSizeF(1400.0, model().canvasHeight())); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        picture(canvas, area()); // the tiles of the state before
        c.change();
        settle();
        const QImage reference = fresh(area());
        EXPECT_LE(largestDifference(picture(canvas, area()), reference), kRounding);
    }
}

} // namespace
} // namespace orvel
