// A loop range drawn with Shift on the time ruler or the arrangement ruler,
// and what a range mixdown of it hands the singer.
#include "app/editor_controller_fixture.h"
#include "editor/ui/arrangement/arrange_ruler_view.h"
#include "editor/ui/rulers/time_ruler_view.h"
#include "import/zip_import.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace orvel::testing {
namespace {

// One beat sung on each of the first four bar lines of a 4/4 song.
MusicDocument barLineSong()
{
    MusicTrack track;
    track.name = QStringLiteral("A");
    track.characterName = QStringLiteral("TestVoiceA");
    const QString lyrics[] = {QStringLiteral("あ"), QStringLiteral("か"), QStringLiteral("さ"),
                              QStringLiteral("た")};
    for (int bar = 0; bar < 4; ++bar)
        track.notes.append(NoteEvent(bar * 1920, 480, 69, 100, lyrics[bar]));
    // Room past the last note, so neither ruler holds its scroll short of it.
    track.notes.append(NoteEvent(1920 * 16, 480, 69, 100, QStringLiteral("な")));
    return songOf(QStringLiteral("bars"), {track});
}

void sendMouse(QWidget &widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::ShiftModifier);
    QApplication::sendEvent(&widget, &event);
}

void shiftDrag(QWidget &widget, QPointF from, QPointF to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

class LoopRangeMixdownTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        openSong(barLineSong());
    }

    // The lyrics of the score the last run handed the singer, in order.
    QStringList sungLyrics() const
    {
        const QStringList folders = runFolders();
        if (folders.isEmpty())
            return {};
        const QDir folder(QDir(music()).filePath(folders.last()));
        const QStringList scores = folder.entryList({QStringLiteral("*.musicxml")}, QDir::Files);
        if (scores.size() != 1)
            return {};
        const ScoreImportResult read = ZipImport::importScore(folder.filePath(scores.first()));
        QStringList lyrics;
        if (!read.document)
            return lyrics;
        for (const MusicTrack &track : read.document->tracks)
            for (const NoteEvent &note : track.notes)
                lyrics.append(note.lyric);
        return lyrics;
    }
};

// Drawn from a few points past the line of bar 2 to a few points past the
// line of bar 4, the range is bars 2 and 3 exactly: its mixdown sings the
// note on bar 2's line, and nothing of the note that starts on bar 4's.
TEST_F(LoopRangeMixdownTest, AShiftDragPastTwoBarLinesRangesBetweenThemOnEitherRuler)
{
    enum class Ruler { time, arrangement };
    struct Case {
        Ruler ruler;
        double pixelsPerBeat;
        double pastTheLine; // points right of each bar line
    };
    const Case cases[] = {
        {Ruler::time, 80.0, 3.0},        // 18 ticks late unsnapped
        {Ruler::time, 40.0, 4.0},        // 48 ticks
        {Ruler::arrangement, 32.0, 2.0}, // 30 ticks
        {Ruler::arrangement, 64.0, 5.0}, // 37 ticks
    };
    PianoRollViewModel &vm = state->pianoRollVM();
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.ruler == Ruler::time ? "time" : "arrangement")
                                          << " ruler at " << c.pixelsPerBeat << " points a beat");
        vm.clearLoop();
        std::unique_ptr<QWidget> ruler;
        double y = 0;
        if (c.ruler == Ruler::time) {
            vm.setPixelsPerBeat(c.pixelsPerBeat);
            ruler = std::make_unique<TimeRulerView>(vm);
            ruler->resize(1400, TimeRulerView::kHeight);
            y = 30;
        } else {
            vm.setArrangePixelsPerBeat(c.pixelsPerBeat);
            ruler = std::make_unique<ArrangeRulerView>(vm);
            ruler->resize(1400, 24);
            y = 10;
        }
        const double bar = 4 * c.pixelsPerBeat;
        shiftDrag(*ruler, {bar + c.pastTheLine, y}, {3 * bar + c.pastTheLine, y});
        EXPECT_EQ(vm.loopStartTick(), 1920);
        EXPECT_EQ(vm.loopEndTick(), 5760);
        EXPECT_TRUE(vm.loopEnabled());

        controller->startSynthesis(MixdownKind::rangeAllTracks);
        ASSERT_TRUE(waitForRun()) << logText();
        EXPECT_FALSE(controller->quickSynthFailed())
            << controller->quickSynthFailMsg().toStdString();
        EXPECT_EQ(sungLyrics(), (QStringList{QStringLiteral("か"), QStringLiteral("さ")}))
            << logText();
    }
}

} // namespace
} // namespace orvel::testing
