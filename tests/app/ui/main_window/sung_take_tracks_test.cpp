// A song of three voiced tracks sung through the stand-in NEUTRINO and shown
// in the piano roll track by track: the take's pitch curve, phoneme labels
// and waveform, and the tools that edit them, belong to the track they were
// sung for only.
#include "app/ui/piano_roll_window/piano_roll_edit_row.h"

#include "app/editor_controller_fixture.h"
#include "base/ui/tool_button.h"
#include "editor/synthesis_results/f0_stale_banner_model.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "editor/ui/toolbar/studio_symbol_button.h"
#include "import/midi/midi_file_writer.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <memory>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

class SungTakeTracksTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
    }
    void TearDown() override
    {
        row.reset();
        host.reset();
        QCoreApplication::processEvents();
    }

    PianoRollViewModel &model() { return state->pianoRollVM(); }
    PianoRollCanvasView &canvas() { return *host->canvas(); }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The stretch of the roll around the three tracks' notes, as painted.
    QImage picture()
    {
        const QRect area(0, 600, 420, 420);
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(-area.topLeft());
        canvas().paintCanvas(painter, QRectF(area));
        return image;
    }

    // The same stretch with every layer of the take switched off.
    QImage pictureWithoutTheTake()
    {
        PianoRollViewModel &vm = model();
        vm.setShowWaveform(false);
        vm.setShowPitchCurve(false);
        vm.setShowPhonemes(false);
        vm.setF0EditMode(false);
        const QImage bare = picture();
        vm.setShowWaveform(true);
        vm.setShowPitchCurve(true);
        vm.setShowPhonemes(true);
        vm.setF0EditMode(true);
        return bare;
    }

    void mouse(QEvent::Type type, QPointF canvasPoint)
    {
        const QPointF at = canvasPoint - canvas().origin();
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, canvas().mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, {});
        QApplication::sendEvent(&canvas(), &event);
    }
    void stroke(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from);
        mouse(QEvent::MouseMove, (from + to) / 2);
        mouse(QEvent::MouseMove, to);
        mouse(QEvent::MouseButtonRelease, to);
    }

    // Canvas x of the start of the first sung phoneme after a consonant.
    double vowelBoundaryX()
    {
        PianoRollViewModel &vm = model();
        const QList<Phoneme> &rows = vm.phonemes()->phonemes;
        for (qsizetype i = 2; i < rows.size(); ++i) {
            if (rows[i].symbol == QLatin1String("a") && rows[i - 1].symbol == QLatin1String("r")) {
                const double seconds = double(rows[i].startNS) / 1e7 - vm.f0DisplayOffsetSec();
                return double(vm.tick(seconds)) * vm.pixelsPerTick();
            }
        }
        ADD_FAILURE() << "no sung syllable";
        return 0.0;
    }

    // Whether the canvas marks where the edited curve ends: the label box
    // beside the dashed line, in the curve's orange.
    bool curveEndMarked()
    {
        PianoRollViewModel &vm = model();
        const PitchCurve &curve = *vm.editedPitchCurve();
        const double end = double(curve.frequencies.size()) * curve.frameIntervalSec - vm.f0DisplayOffsetSec();
        const double x = double(vm.tick(end)) * vm.pixelsPerTick();
        QImage image(40, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.translate(-(x - 10.0), 0.0);
        canvas().paintCanvas(painter, QRectF(x - 10.0, 0.0, 40.0, 60.0));
        painter.end();
        const QColor label = image.pixelColor(19, 35); // x + 9, inside the box and left of its text
        return label.red() > 150 && label.green() > label.blue() + 20;
    }

    std::unique_ptr<PianoRollCanvasHost> host;
    std::unique_ptr<PianoRollEditRow> row;
};

// The curve of a mix is the first track's, while the waveform is the whole
// mix: a later track singing on is no part of the first track's curve and
// asks for no new synthesis. A curve that really stops short still does.
TEST_F(SungTakeTracksTest, ACurveIsStaleOnlyAgainstTheAudioOfItsOwnTrack)
{
    MusicTrack lead = sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"));
    MusicTrack bass = sungTrack(QStringLiteral("Bass"), QStringLiteral("TestVoiceA"), 57);
    for (const int64_t tick : {2400, 3360, 4320}) // sings on three seconds after Lead has ended
        bass.notes.append(NoteEvent(tick, 480, 59, 100, QStringLiteral("ら")));
    struct Case
    {
        const char *what;
        MusicDocument song;
    };
    const Case cases[] = {
        {"one track", songOf(QStringLiteral("Solo"), {lead})},
        {"three tracks, the last singing on",
         songOf(QStringLiteral("Trio"),
                {lead, sungTrack(QStringLiteral("Alto"), QStringLiteral("TestVoiceB"), 64), bass})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        row.reset();
        host.reset();
        openSong(c.song);
        PianoRollViewModel &vm = model();
        vm.setWaveform({});
        controller->startSynthesis(MixdownKind::allTracks);
        ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
        ASSERT_TRUE(waitForRun()) << logText();
        ASSERT_TRUE(waitUntil([&] { return vm.waveform() != nullptr; })) << logText();
        ASSERT_TRUE(vm.editedPitchCurve()) << logText();
        ASSERT_EQ(vm.pitchCurveTrackID(), vm.document().tracks[0].id);
        const PitchCurve sung = *vm.editedPitchCurve();
        const double curveSeconds = double(sung.frequencies.size()) * sung.frameIntervalSec;
        const double waveformSeconds = double(vm.waveform()->totalFrames()) / vm.waveform()->sampleRate();
        if (vm.document().tracks.size() > 1)
            ASSERT_GT(waveformSeconds, curveSeconds + 2.0) << "the mix runs on past Lead's curve";

        host = std::make_unique<PianoRollCanvasHost>(vm);
        host->resize(820, 420);
        host->show();
        vm.selectTrack(0);
        settle();
        F0StaleBannerModel banner(vm);
        banner.recompute();
        EXPECT_FALSE(banner.state().visible) << banner.state().gapSeconds;
        EXPECT_FALSE(curveEndMarked());

        // Lead's curve cut 1.5 s short of what Lead sang.
        PitchCurve cut = sung;
        cut.frequencies.resize(cut.frequencies.size() - qsizetype(1.5 / cut.frameIntervalSec));
        vm.setEditedPitchCurve(cut);
        settle();
        banner.recompute();
        EXPECT_TRUE(banner.state().visible);
        EXPECT_NEAR(banner.state().gapSeconds, 1.5, 0.05);
        EXPECT_TRUE(curveEndMarked());
        vm.setEditedPitchCurve(sung);
    }
}

// The stale-curve banner counts the notes the take sang and no others: a
// voice chosen for another track, a track chosen, a mute taken off another
// track leave the take as current as it was. The song comes as a cover
// starts: a MIDI file of named tracks, two sung lines and a piano part
// without lyrics that the import leaves muted.
TEST_F(SungTakeTracksTest, TheStaleBannerCountsOnlyTheNotesTheTakeSang)
{
    MusicTrack piano;
    piano.name = QStringLiteral("ピアノ");
    for (int i = 0; i < 14; ++i)
        piano.notes.append(NoteEvent(240 * i, 240, 48 + i % 5, 90, QString()));
    const MusicDocument cover = songOf(QStringLiteral("Cover"),
                                       {sungTrack(QStringLiteral("メロディ"), QString()),
                                        sungTrack(QStringLiteral("ハモリ"), QString(), 64), piano});
    const QString path = scratch(QStringLiteral("cover.mid"));
    writeFile(path, *MIDIFileWriter::write(cover).bytes);
    openAndWait(QUrl::fromLocalFile(path));
    PianoRollViewModel &vm = model();
    ASSERT_EQ(vm.document().tracks.size(), 3) << controller->importErrorMsg().toStdString();
    ASSERT_TRUE(vm.document().tracks[2].isMuted) << "the import mutes a part without lyrics";

    F0StaleBannerModel banner(vm);
    const auto shown = [&]() -> std::optional<int64_t> {
        settle();
        banner.recompute();
        return banner.state().visible ? std::optional<int64_t>(banner.state().staleCount)
                                      : std::nullopt;
    };
    const auto movedUp = [&](qsizetype track) {
        MusicDocument edited = vm.document();
        edited.tracks[track].notes[0].pitch += 1;
        vm.performDocumentEdit(QStringLiteral("move"), edited);
    };

    // The first part sung alone, then the road the banner came up on.
    vm.selectTrack(0);
    controller->startSynthesis(MixdownKind::selectedTrack);
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_TRUE(vm.originalPitchCurve()) << logText();
    EXPECT_EQ(shown(), std::nullopt);
    struct Step {
        const char *what;
        std::function<void()> edit;
        std::optional<int64_t> banner;
    };
    const Step road[] = {
        {"a voice chosen for the second part",
         [&] {
             vm.selectTrack(1);
             vm.setTrackVoice(1, QStringLiteral("TestVoiceB"));
         },
         std::nullopt},
        {"the piano, muted at the run, unmuted", [&] { vm.toggleTrackMute(2); }, std::nullopt},
        {"the first part chosen again", [&] { vm.selectTrack(0); }, std::nullopt},
        {"a note of the sung part moved", [&] { movedUp(0); }, 1},
    };
    for (const Step &step : road) {
        step.edit();
        EXPECT_EQ(shown(), step.banner) << step.what;
    }

    // Both parts mixed down: a note of either is a note of the take.
    vm.setTrackVoice(0, QStringLiteral("TestVoiceA"));
    prompts.threeWayAnswers = {UserPrompts::ThreeWayAnswer::second}; // sung unsaved
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(waitForRun()) << logText();
    ASSERT_FALSE(controller->quickSynthFailed()) << controller->quickSynthFailMsg().toStdString();
    ASSERT_EQ(state->trackVoiceWAVs().size(), 2) << logText();
    EXPECT_EQ(shown(), std::nullopt);
    for (const qsizetype track : {0, 1}) {
        SCOPED_TRACE(track);
        movedUp(track);
        EXPECT_EQ(shown(), 1);
        vm.undo();
        EXPECT_EQ(shown(), std::nullopt);
    }
    vm.toggleTrackMute(2);
    EXPECT_EQ(shown(), std::nullopt) << "the piano muted again";
}

TEST_F(SungTakeTracksTest, EachTrackShowsAndEditsOnlyTheTakeSungForIt)
{
    openSong(songOf(QStringLiteral("Trio"), {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA")),
                                             sungTrack(QStringLiteral("Alto"), QStringLiteral("TestVoiceB"), 64),
                                             sungTrack(QStringLiteral("Bass"), QStringLiteral("TestVoiceA"), 57)}));
    controller->startSynthesis(MixdownKind::allTracks);
    ASSERT_TRUE(state->isSynthesizing()) << controller->quickSynthFailMsg().toStdString();
    ASSERT_TRUE(waitForRun()) << logText();
    PianoRollViewModel &vm = model();
    ASSERT_TRUE(waitUntil([&] { return vm.waveform() != nullptr; })) << logText();
    ASSERT_TRUE(vm.editedPitchCurve() && vm.phonemes()) << logText();
    ASSERT_EQ(vm.pitchCurveTrackID(), vm.document().tracks[0].id);

    host = std::make_unique<PianoRollCanvasHost>(vm);
    host->resize(820, 420);
    host->show();
    row = std::make_unique<PianoRollEditRow>(vm, *state);
    row->show();
    vm.setF0EditMode(true);
    settle();

    for (const qsizetype track : {0, 1, 2}) {
        SCOPED_TRACE(track);
        vm.selectTrack(track);
        settle();
        const bool own = track == 0;
        EXPECT_EQ(picture() != pictureWithoutTheTake(), own) << "the take drawn";
        for (QWidget *needsTheTake :
             {static_cast<QWidget *>(row->waveformSwitch()), static_cast<QWidget *>(row->pitchCurveSwitch()),
              static_cast<QWidget *>(row->f0ModeSwitch()), static_cast<QWidget *>(row->timingModeSwitch()),
              static_cast<QWidget *>(row->phonemeSwitch())})
            EXPECT_EQ(needsTheTake->isEnabled(), own);
        EXPECT_EQ(row->f0Tools()->isHidden(), !own);
    }

    // On Track 2 a brush stroke across the roll and a drag from a phoneme
    // boundary leave the take as it was sung; on Track 1 the drag moves it.
    vm.selectTrack(1);
    settle();
    const QList<float> sungCurve = vm.editedPitchCurve()->frequencies;
    const PhonemeList sungRows = *vm.phonemes();
    const double boundary = vowelBoundaryX();
    stroke({300, 700}, {360, 760});
    vm.setF0EditMode(false);
    vm.setTimingEditMode(true);
    stroke({boundary + 1, 700}, {boundary + 40, 700});
    settle();
    EXPECT_EQ(vm.editedPitchCurve()->frequencies, sungCurve);
    EXPECT_EQ(*vm.phonemes(), sungRows);
    EXPECT_FALSE(vm.isF0Edited());

    vm.selectTrack(0);
    settle();
    stroke({boundary + 1, 700}, {boundary + 40, 700});
    EXPECT_NE(*vm.phonemes(), sungRows);
}

} // namespace
} // namespace orvel
