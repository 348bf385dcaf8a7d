/*
 * Checks how a stopped synthesis is reported: whether the issues list is offered, which lines go
 * to the log, what the alert says and which notes get marked. Each test feeds the functions of
 * SynthesisStop with numbered gate problems made by problems(). The fixture switches the interface
 * to Japanese beforehand, because the expected texts are written in it.
 */
#include "editor/synthesis_results/synthesis_stop.h"
#include "editor/editor_fixture.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using GateKind = SynthesisGate::Kind;

// The texts count from 1, so problems(3) gives 音1, 音2 and 音3 at ticks 0, 480 and 960. Numbered
// texts let a test tell exactly which entries a cut-off kept.
QList<SynthesisGate::Problem> problems(int count, GateKind kind = GateKind::emptyLyric)
{
    QList<SynthesisGate::Problem> list;
    for (int i = 0; i < count; ++i) {
        SynthesisGate::Problem p;
        // A lack of sung notes belongs to no single note, so that kind carries a null id. The
        // others get a fresh one, which keeps them apart as keys in the marks test.
        p.noteID = kind == GateKind::noSungNotes ? QUuid() : QUuid::createUuid();
        p.kind = kind;
        p.tick = i * 480;
        p.text = QStringLiteral("音%1").arg(i + 1);
        list.append(p);
    }
    return list;
}

class SynthesisStopTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }
};

TEST_F(SynthesisStopTest, OffersTheListUnlessAnEmptyNewSongOnlyLacksSungNotes)
{
    MusicDocument blank;
    blank.madeAsNewProject = true;
    // Copied after the flag is set, so this document and the next differ from blank in one respect
    // each: a note, or an import notice.
    MusicDocument blankWithNotes = blank;
    blankWithNotes.tracks[0].notes.append(test::note(0, 480));
    MusicDocument blankWithNotice = blank;
    blankWithNotice.importNotices.append(ImportNotice{});
    const MusicDocument opened;

    // In the last row a single problem of another kind is enough to bring the list back for an
    // empty new song.
    const struct
    {
        const char *name;
        QList<SynthesisGate::Problem> problems;
        bool inOpenSong;
        MusicDocument document;
        bool offers;
    } cases[] = {
        {"another score", problems(2), false, opened, false},
        {"opened song", problems(1, GateKind::noSungNotes), true, opened, true},
        {"new song with notices", problems(1, GateKind::noSungNotes), true, blankWithNotice, true},
        {"new song with notes", problems(1, GateKind::noSungNotes), true, blankWithNotes, true},
        {"empty new song, nothing sung", problems(1, GateKind::noSungNotes), true, blank, false},
        {"empty new song, other problem", problems(1, GateKind::pitchTooLow) + problems(1, GateKind::noSungNotes), true,
         blank, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SynthesisStop::offersIssuesList(c.problems, c.inOpenSong, c.document), c.offers);
    }
}

TEST_F(SynthesisStopTest, LogListsThirtyProblemsAndCountsTheRest)
{
    EXPECT_TRUE(SynthesisStop::logLines({}).isEmpty());

    const QList<SynthesisGate::Problem> thirty = problems(30);
    const QStringList lines = SynthesisStop::logLines(thirty);
    // One summary line and 30 entries: entry n sits at index n, and exactly 30 adds no remainder
    // line.
    ASSERT_EQ(lines.size(), 31);
    EXPECT_EQ(lines[0], QStringLiteral("⚠ ") + SynthesisGate::summary(thirty));
    EXPECT_EQ(lines[1], QStringLiteral("    ・音1"));
    EXPECT_EQ(lines[30], QStringLiteral("    ・音30"));

    const QStringList more = SynthesisStop::logLines(problems(31));
    ASSERT_EQ(more.size(), 32);
    EXPECT_EQ(more[30], QStringLiteral("    ・音30"));
    // 31 problems less the 30 listed leave 1 to count.
    EXPECT_EQ(more[31], QStringLiteral("    …ほか 1 音"));
}

TEST_F(SynthesisStopTest, AlertListsTwelveProblemsAndOffersTheListFirst)
{
    // Twelve is the largest number named in full. Passing true adds the button that opens the
    // list, ahead of the closing one.
    const IssuesAlert twelve = SynthesisStop::alert(problems(12), true);
    EXPECT_EQ(twelve.style, IssuesAlert::Style::warning);
    EXPECT_EQ(twelve.message, QStringLiteral("合成を止めました"));
    EXPECT_TRUE(twelve.informative.contains(QStringLiteral("音12")));
    EXPECT_FALSE(twelve.informative.contains(QStringLiteral("ほか")));
    ASSERT_EQ(twelve.buttons.size(), 2);
    EXPECT_EQ(twelve.buttons[0], (IssuesAlert::Button{QStringLiteral("問題一覧を開く"), IssuesAlert::Role::accept}));
    EXPECT_EQ(twelve.buttons[1], (IssuesAlert::Button{QStringLiteral("閉じる"), IssuesAlert::Role::reject}));

    // Twelve of the 13 are named and 13 - 12 = 1 is counted; false leaves the closing button
    // alone.
    const IssuesAlert thirteen = SynthesisStop::alert(problems(13), false);
    EXPECT_FALSE(thirteen.informative.contains(QStringLiteral("音13")));
    EXPECT_TRUE(thirteen.informative.contains(QStringLiteral("…ほか 1 音")));
    ASSERT_EQ(thirteen.buttons.size(), 1);
    EXPECT_EQ(thirteen.buttons[0].text, QStringLiteral("閉じる"));
}

TEST_F(SynthesisStopTest, GateMarksOnlyFillNotesTheCheckLeftUnmarked)
{
    QList<SynthesisGate::Problem> list = problems(1, GateKind::emptyLyric) + problems(1, GateKind::tooManyPhonemes) +
                                         problems(1, GateKind::beyondBarLimit) + problems(1, GateKind::noSungNotes);
    // This note already carries Overlap, so its emptyLyric problem must not replace that mark.
    const QUuid checked = list[0].noteID;
    const QHash<QUuid, NoteIssue> marks =
        SynthesisStop::withGateMarks({{checked, NoteIssue::Overlap}}, list);
    // Four problems give three marks: the one passed in and two added. The problem with the null
    // id adds none, as there is no note to mark.
    EXPECT_EQ(marks.size(), 3);
    EXPECT_EQ(marks.value(checked), NoteIssue::Overlap);
    EXPECT_EQ(marks.value(list[1].noteID), NoteIssue::UnreadableLyric);
    EXPECT_EQ(marks.value(list[2].noteID), NoteIssue::OutOfRange);
    EXPECT_FALSE(marks.contains(QUuid()));
}

} // namespace
} // namespace orvel
