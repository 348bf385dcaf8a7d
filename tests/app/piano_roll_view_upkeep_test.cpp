/*
 * Checks an object that, while it lives, carries changes between a player, a piano roll model and
 * the app state: playing state and playhead into the model, the current track's voice into the
 * selected character, and song edits into a fresh validation. Each test builds it on the stack
 * after the state it should start from, and its lifetime bounds the mirroring.
 */
#include "app/piano_roll_view_upkeep.h"

#include "app/app_state_fixture.h"
#include "editor/live_check/live_validation.h"

#include <QCoreApplication>

using namespace orvel;

namespace {

class PianoRollViewUpkeepTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // The state has to exist before model() can be used. The song gets one track with a note
        // and one without, so tests can switch tracks by index 1.
        makeState();
        MusicDocument song;
        MusicTrack first;
        first.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら"))};
        MusicTrack second;
        second.name = QStringLiteral("Track 2");
        song.tracks = {first, second};
        model().setDocument(song);
    }
    PianoRollViewModel &model() { return state->pianoRollVM(); }
};

} // namespace

TEST_F(PianoRollViewUpkeepTest, MirrorsThePlayerAndFollowsWithTheArrangement)
{
    PianoRollViewUpkeep upkeep(state.get(), model(), *midi);
    model().arrangeViewportWidth = 400;
    midi->setPlaying(true);
    EXPECT_TRUE(model().isPlaying());
    // Far past the visible part: the arrangement pages along during playback.
    midi->setPlayheadTick(480 * 200);
    // 480 * 200 is tick 96000, far beyond what a 400-wide viewport shows, so the scroll offset has
    // to leave zero.
    EXPECT_EQ(model().playheadTick(), 480 * 200);
    EXPECT_GT(model().arrangeScrollX(), 0.0);
    midi->setPlaying(false);
    EXPECT_FALSE(model().isPlaying());
}

TEST_F(PianoRollViewUpkeepTest, NothingIsMirroredAfterTheUpkeepWent)
{
    {
        // The inner scope destroys the object before the playhead moves, so the model must stay at
        // 0 although the player reports 960.
        PianoRollViewUpkeep upkeep(state.get(), model(), *midi);
    }
    midi->setPlayheadTick(960);
    EXPECT_EQ(model().playheadTick(), 0);
}

TEST_F(PianoRollViewUpkeepTest, VoiceChoiceFollowsTheCurrentTrackAndItsVoiceOnly)
{
    CharacterModel a;
    a.name = QStringLiteral("A");
    CharacterModel b;
    b.name = QStringLiteral("B");
    state->setCharacters({a, b});
    MusicDocument song = model().document();
    song.tracks[1].characterName = QStringLiteral("A");
    model().setDocument(song);
    PianoRollViewUpkeep upkeep(state.get(), model(), *midi);
    // With no character selected this gives an empty name, so a missing choice fails the
    // comparison instead of throwing.
    auto chosen = [&] { return state->selectedCharacter().value_or(CharacterModel{}).name; };

    MusicTrack current = model().currentTrack();
    current.characterName = QStringLiteral("B");
    model().setCurrentTrack(current);
    EXPECT_EQ(chosen(), QStringLiteral("B"));

    // A note edit asks for no new choice.
    state->setSelectedCharacter(a);
    // The track is read again because setCurrentTrack takes a whole track. Its voice is still B
    // while A is selected, so a choice made again on a note edit would show up as B.
    current = model().currentTrack();
    current.notes.append(NoteEvent(480, 480, 62, 100, QStringLiteral("り")));
    model().setCurrentTrack(current);
    EXPECT_EQ(chosen(), QStringLiteral("A"));

    // B is selected first so that the switch to track 1, whose voice is A, has something visible
    // to change.
    state->setSelectedCharacter(b);
    model().selectTrack(qsizetype(1));
    EXPECT_EQ(chosen(), QStringLiteral("A"));

    // B is set while the characters count as not loaded. The return to loaded must then bring back
    // A, the voice of the track that is still current.
    state->setCharactersLoaded(false);
    state->setSelectedCharacter(b);
    state->setCharactersLoaded(true);
    EXPECT_EQ(chosen(), QStringLiteral("A"));
}

TEST_F(PianoRollViewUpkeepTest, LiveIssuesFollowTheSong)
{
    PianoRollViewUpkeep upkeep(state.get(), model(), *midi);
    // Construction alone has already run one validation. The flag is cleared next, so that a later
    // true can only come from the run caused by the edit.
    EXPECT_TRUE(model().liveValidationRan());
    model().setLiveValidationRan(false);
    MusicTrack current = model().currentTrack();
    current.notes.append(NoteEvent(960, 480, 64, 100, QString()));
    model().setCurrentTrack(current);
    // The edit only schedules the validation. It runs once the event loop is processed, which is
    // why the flag is checked after processEvents.
    EXPECT_TRUE(upkeep.liveValidation().isPending());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model().liveValidationRan());
}
