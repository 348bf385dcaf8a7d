#include "import/midi/midi_sounding_notes.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Positions = QList<qsizetype>;

// Three notes: 0 sounds over 0..960, 1 over 240..480, 2 over 960..1440.
QList<NoteEvent> threeNotes()
{
    return {NoteEvent(0, 960, 60), NoteEvent(240, 240, 64), NoteEvent(960, 480, 67)};
}

TEST(MIDISoundingNotesTest, ANoteSoundsStrictlyBetweenItsStartAndEnd)
{
    const QList<NoteEvent> notes = threeNotes();
    MIDISoundingNotes sounding(notes);
    const struct {
        int64_t tick;
        Positions sounding;
        Positions endingAfter600;
    } visits[] = {
        {0, {}, {}},           // a note does not sound at its own start
        {240, {0}, {0}},
        {300, {0, 1}, {0}},
        {480, {0}, {0}},        // nor at its end
        {960, {}, {}},
        {1000, {2}, {2}},
    };
    for (const auto &v : visits) {
        sounding.visit(v.tick);
        EXPECT_EQ(sounding.endingAfter(v.tick), v.sounding) << v.tick;
        EXPECT_EQ(sounding.any(), !v.sounding.isEmpty()) << v.tick;
        EXPECT_EQ(sounding.endingAfter(600), v.endingAfter600) << v.tick;
    }
}

// What lyric placement does at a lyric: cut a held note there and add its
// rest as a new note, or pull a later note's start back to it.
TEST(MIDISoundingNotesTest, CutsAddedNotesAndMovedStartsAreFollowed)
{
    QList<NoteEvent> notes = threeNotes();
    MIDISoundingNotes sounding(notes);
    sounding.visit(600);
    ASSERT_EQ(sounding.endingAfter(600), Positions{0});
    sounding.cutAtVisit(0); // note 0 now ends at 600
    notes.append(NoteEvent(600, 360, 60));
    sounding.added(3, 600, 960); // its rest, a note of its own
    EXPECT_FALSE(sounding.any());

    sounding.moved(2, 700); // note 2 pulled back from 960
    sounding.visit(800);
    EXPECT_EQ(sounding.endingAfter(800), (Positions{2, 3}));
    sounding.visit(1200);
    EXPECT_EQ(sounding.endingAfter(1200), Positions{2});
}

// A start moved more than once counts where it ends up, and its note joins
// once, however many places it was given.
TEST(MIDISoundingNotesTest, AStartMovedAgainCountsWhereItEndsUp)
{
    const QList<NoteEvent> notes{NoteEvent(960, 480, 60)}; // sounds until 1440
    const struct {
        const char *what;
        QList<int64_t> starts;
        int64_t notYet;
        int64_t sounding;
    } cases[] = {
        {"moved back to where it began", {500, 960}, 600, 1000},
        {"moved earlier twice", {800, 500}, 400, 600},
        {"moved to where it is", {960}, 900, 1000},
    };
    for (const auto &c : cases) {
        MIDISoundingNotes sounding(notes);
        sounding.visit(100);
        for (int64_t start : c.starts)
            sounding.moved(0, start);
        sounding.visit(c.notYet);
        EXPECT_FALSE(sounding.any()) << c.what;
        sounding.visit(c.sounding);
        EXPECT_EQ(sounding.endingAfter(c.sounding), Positions{0}) << c.what;
        sounding.visit(1200); // past every place it was given
        EXPECT_EQ(sounding.endingAfter(1200), Positions{0}) << c.what;
        EXPECT_EQ(sounding.highestHeld(1200), 0) << c.what;
        sounding.visit(1440);
        EXPECT_FALSE(sounding.any()) << c.what;
    }
}

// The note a lyric goes to among those held past a tick: a sung one before
// any silent one, then the highest pitch, then the earliest position.
TEST(MIDISoundingNotesTest, TheHighestHeldNotePrefersSungThenPitchThenPosition)
{
    const struct {
        const char *what;
        QList<NoteEvent> notes;
        int64_t heldPast;
        std::optional<qsizetype> chosen;
    } cases[] = {
        {"highest pitch", {NoteEvent(0, 960, 60), NoteEvent(0, 960, 67)}, 600, 1},
        {"sung before a higher silent note",
         {NoteEvent(0, 960, 60, 100, QStringLiteral("あ")), NoteEvent(0, 960, 72)}, 600, 0},
        {"blank text is silent",
         {NoteEvent(0, 960, 60, 100, QStringLiteral(" ")), NoteEvent(0, 960, 72)}, 600, 1},
        {"same pitch: the earlier position",
         {NoteEvent(100, 960, 64), NoteEvent(0, 960, 64)}, 600, 0},
        {"one ending too soon is passed over",
         {NoteEvent(0, 700, 72, 100, QStringLiteral("か")), NoteEvent(0, 960, 60)}, 800, 1},
        {"none held that long", {NoteEvent(0, 700, 72), NoteEvent(0, 800, 60)}, 800, std::nullopt},
        {"not yet started", {NoteEvent(500, 960, 72)}, 600, std::nullopt},
    };
    for (const auto &c : cases) {
        MIDISoundingNotes sounding(c.notes);
        sounding.visit(480);
        EXPECT_EQ(sounding.highestHeld(c.heldPast), c.chosen) << c.what;
        for (qsizetype p = 0; p < c.notes.size(); ++p)
            EXPECT_EQ(sounding.holds(p, c.heldPast),
                      sounding.endingAfter(c.heldPast).contains(p))
                << c.what << " " << p;
    }
}

// A note cut at the visit is no longer a target; the note added from the
// cut on becomes one once a later visit passes its start.
TEST(MIDISoundingNotesTest, CutNotesLeaveAndAddedNotesJoinTheTargets)
{
    QList<NoteEvent> notes{NoteEvent(0, 960, 72), NoteEvent(0, 960, 60)};
    MIDISoundingNotes sounding(notes);
    sounding.visit(240);
    ASSERT_EQ(sounding.highestHeld(300), 0);
    sounding.cutAtVisit(0);
    EXPECT_EQ(sounding.highestHeld(300), 1);
    EXPECT_FALSE(sounding.holds(0, 300));
    notes.append(NoteEvent(240, 720, 72, 100, QStringLiteral("さ")));
    sounding.added(2, 240, 960);
    EXPECT_EQ(sounding.highestHeld(300), 1); // starts at the visit: not sounding yet
    sounding.visit(300);
    EXPECT_EQ(sounding.highestHeld(400), 2);
    sounding.visit(960);
    EXPECT_EQ(sounding.highestHeld(960), std::nullopt);
}

// Many notes joining at one visit (the whole song under its first lyric)
// and cut one after another: each choice is the one a walk over every
// sounding note makes.
TEST(MIDISoundingNotesTest, AWholeSongJoiningAtOnceIsRankedLikeAFewNotes)
{
    QList<NoteEvent> notes;
    for (int i = 0; i < 300; ++i)
        notes.append(NoteEvent(i, 2000 + (i * 37) % 500, 40 + (i * 13) % 40, 100,
                               i % 7 == 0 ? QStringLiteral("ら") : QString()));
    MIDISoundingNotes sounding(notes);
    std::vector<bool> cut(size_t(notes.size()), false);
    for (int64_t tick = 400; tick < 2500; tick += 40) {
        sounding.visit(tick);
        const int64_t heldPast = tick + 60;
        std::optional<qsizetype> expected;
        for (qsizetype p = 0; p < notes.size(); ++p) {
            const NoteEvent &note = notes.at(p);
            if (cut[size_t(p)] || note.tick >= tick || note.endTick() <= heldPast)
                continue;
            const auto better = [&](qsizetype a, qsizetype b) {
                const bool sungA = !notes.at(a).lyric.isEmpty();
                const bool sungB = !notes.at(b).lyric.isEmpty();
                if (sungA != sungB)
                    return sungA;
                return notes.at(a).pitch > notes.at(b).pitch;
            };
            if (!expected || better(p, *expected))
                expected = p;
        }
        ASSERT_EQ(sounding.highestHeld(heldPast), expected) << tick;
        if (!expected)
            break;
        sounding.cutAtVisit(*expected);
        cut[size_t(*expected)] = true;
    }
}

} // namespace
} // namespace orvel
