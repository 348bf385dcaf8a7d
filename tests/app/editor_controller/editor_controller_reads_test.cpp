// Songs read off the window's thread: while the read is held in the seam the
// window serves its timers and refuses what would change or replace the
// song; Cancel leaves the open song as it was and the reader stops; a read
// let go lands whole; quitting calls a read off first.
#include "app/editor_controller_fixture.h"
#include "app/held_song_reader.h"

#include "editor/piano_roll_view_model.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace orvel::testing {
namespace {

using Answer = UserPrompts::ThreeWayAnswer;

class EditorControllerReadsTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        songReader = HeldSongReader::seam(reader);
        makeController();
        // The old song: edited, one step to undo, unsaved.
        openSong(songOf(QStringLiteral("Old"), {sungTrack(QStringLiteral("Lead"), {})}));
        PianoRollViewModel &vm = state->pianoRollVM();
        vm.pushUndo(QStringLiteral("音符を足す"));
        vm.addNote(NoteEvent(1920, 480, 64, 100, QStringLiteral("ら")));
        vm.setIsDirty(true);
        large = writeSongFile(QStringLiteral("large.rkproj"), largeSong());
    }

    // Twenty thousand notes over four tracks.
    static MusicDocument largeSong()
    {
        QList<MusicTrack> tracks;
        for (int t = 0; t < 4; ++t) {
            MusicTrack track;
            track.name = QStringLiteral("Track %1").arg(t + 1);
            for (int n = 0; n < 5'000; ++n)
                track.notes.append(NoteEvent(int64_t(n) * 240, 240, 48 + (n + t) % 30, 100,
                                             QStringLiteral("ら")));
            tracks.append(track);
        }
        return songOf(QStringLiteral("Large"), tracks);
    }

    // What Cancel must leave as it was.
    struct OpenSong {
        QString title;
        qsizetype notes = 0;
        QStringList undo;
        bool dirty = false;
        friend bool operator==(const OpenSong &, const OpenSong &) = default;
    };
    OpenSong openSongNow() const
    {
        const PianoRollViewModel &vm = state->pianoRollVM();
        return {vm.document().title, vm.document().tracks.first().notes.size(),
                vm.undoHistoryLabels(), vm.isDirty()};
    }

    std::shared_ptr<HeldSongReader> reader = std::make_shared<HeldSongReader>();
    QString large;
};

TEST_F(EditorControllerReadsTest, TheWindowGoesOnDuringTheReadAndCancelLeavesTheSongAsItWas)
{
    const OpenSong before = openSongNow();
    prompts.threeWayAnswers = {Answer::second}; // open without saving: asked before the read
    controller->open(QUrl::fromLocalFile(large));
    EXPECT_EQ(prompts.warnings.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return reader->held.load(); }));

    // The window serves a timer while the reader is held.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    EXPECT_TRUE(waitUntil([&] { return ticks >= 3; }, 5'000)) << "the window is held by the read";
    ASSERT_TRUE(state->songRead());
    EXPECT_EQ(state->songRead()->name, QStringLiteral("large.rkproj"));
    EXPECT_EQ(state->songRead()->editor, controller->homeActionsToken());

    // Nothing comes in over it, and nothing is sung from the song it replaces.
    const QString other =
        writeSongFile(QStringLiteral("other.rkproj"), songOf(QStringLiteral("Other"), {}));
    controller->open(QUrl::fromLocalFile(other));
    controller->newProject();
    drain();
    ASSERT_EQ(prompts.busyAlerts.size(), 2);
    EXPECT_EQ(prompts.busyAlerts[0].message,
              QStringLiteral("曲を読み込んでいます。読み込みが済むまでお待ちください。"));
    EXPECT_EQ(reader->reads, 1) << "the second open read nothing";
    EXPECT_EQ(state->mixdownUnavailableReason(MixdownKind::allTracks),
              QStringLiteral("曲を読み込んでいます"));
    EXPECT_EQ(openSongNow(), before);

    // Cancel: the song, its edits and its history stay; the reader stops.
    ASSERT_TRUE(state->cancelSongRead);
    state->cancelSongRead();
    EXPECT_FALSE(state->songRead());
    EXPECT_EQ(openSongNow(), before);
    EXPECT_FALSE(controller->showImportError()) << "a called-off read is no error";
    EXPECT_TRUE(waitUntil([&] { return reader->stopped.load(); }, 5'000));
    EXPECT_EQ(state->pianoRollVM().filePath(), std::nullopt);
    EXPECT_TRUE(state->recentFiles().isEmpty());

    // Let go, the next open lands whole.
    reader->holding = false;
    prompts.threeWayAnswers = {Answer::second};
    openAndWait(QUrl::fromLocalFile(large));
    const PianoRollViewModel &vm = state->pianoRollVM();
    EXPECT_EQ(vm.document().title, QStringLiteral("Large"));
    EXPECT_EQ(vm.document().noteCount(), 20'000);
    EXPECT_EQ(vm.filePath(), large);
    EXPECT_EQ(state->projectFilePath(), large);
    EXPECT_TRUE(vm.undoHistoryLabels().isEmpty());
    EXPECT_FALSE(vm.isDirty());
    EXPECT_EQ(state->recentFiles().first().totalNotes, 20'000);
}

// Every quit the user asks for calls the read off before its questions, and
// so does the window that goes; the song stays as it was.
TEST_F(EditorControllerReadsTest, QuittingOrClosingTheWindowCallsTheReadOff)
{
    state->pianoRollVM().setIsDirty(false);
    const OpenSong before = openSongNow();
    const struct {
        const char *way;
        std::function<void()> take;
    } ways[] = {
        {"the quit", [&] { state->prepareQuit(prompts); }},
        {"the window closed", [&] { controller.reset(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        if (!controller)
            makeController();
        reader->stopped = false;
        controller->open(QUrl::fromLocalFile(large));
        ASSERT_TRUE(waitUntil([&] { return reader->held.load(); }));
        way.take();
        EXPECT_FALSE(state->songRead());
        EXPECT_FALSE(state->cancelSongRead);
        EXPECT_TRUE(waitUntil([&] { return reader->stopped.load(); }, 5'000));
        EXPECT_EQ(openSongNow(), before);
    }
}

} // namespace
} // namespace orvel::testing
