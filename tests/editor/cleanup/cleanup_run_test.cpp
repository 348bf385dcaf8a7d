// The one-step clean-up over a real editing model: stages in run order,
// policies settling the ambiguous issues, one undo step, one write of the
// song, the log and the dirty flag.
#include "editor/cleanup/cleanup_run.h"

#include "editor/editor_fixture.h"
#include "model/song_file.h"
#include "model/song_import_notices.h"
#include "validation/cleanup_policy_store.h"
#include "validation/voice_range.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using Property = PianoRollViewModel::Property;
using Category = ValidationIssue::Category;

// A note with velocity 0, which the checks report as ghostVelocity, one of the ambiguous patterns
// whose handling a policy decides.
NoteEvent ghostNote(int64_t tick)
{
    NoteEvent n = note(tick, 480, 60, QStringLiteral("ら"));
    n.velocity = 0;
    return n;
}

// Gives each test an editing model, Japanese labels and its own policy store. A test usually sets
// policies, calls open with a song and then run, and compares the report with the model
// afterwards.
class CleanupRunTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the steps below rely on it. Japanese is chosen
        // since the tests compare action and stage names as literal text.
        EditorFixture::SetUp();
        useJapanese();
        VoiceRange::configure(QString(), QString());
        m_policies = std::make_unique<CleanupPolicyStore>(m_settings);
    }
    void TearDown() override
    {
        VoiceRange::resetForTesting();
        EditorFixture::TearDown();
    }

    // Passes the current policies along, so a policy set between two runs takes effect in the
    // second.
    CleanupReport run(const CleanupOptions &options, const CleanupProgress &progress = {})
    {
        return runCleanup(model(), options, progress, *m_policies);
    }

    // The history, the log and the changed flag are cleared after the song is set, so whatever a
    // test finds in them later was put there by the run. Tests that run several times call this
    // again before each run, since a run edits the model's song.
    void open(MusicDocument document)
    {
        model().setDocument(std::move(document));
        model().resetUndoHistory();
        model().setConversionLog({});
        model().setIsDirty(false);
    }

    // Keeps the order of the issues, so tests can check which kind of decision is offered first.
    static QList<Category> categories(const QList<ValidationIssue> &issues)
    {
        QList<Category> out;
        for (const ValidationIssue &issue : issues)
            out.append(issue.category);
        return out;
    }

    std::unique_ptr<CleanupPolicyStore> m_policies;
};

TEST_F(CleanupRunTest, ProgressComesInRunOrderThenDone)
{
    open(song({track({note(0, 480, 60, QStringLiteral("を"))})}));
    // Three switches are on, so each stage reports its index out of three before the final 1.0.
    // The expected order is that of the run: composition, particle, head bars.
    CleanupOptions options = CleanupOptions::allOff();
    // Set in field order: particle, composition, head bars.
    options.particleHa = true;
    options.nfcNormalize = true;
    options.emptyHeadBars = true;
    QList<std::pair<QString, double>> calls;
    run(options, [&](const QString &stage, double fraction) { calls.append({stage, fraction}); });
    EXPECT_EQ(calls, (QList<std::pair<QString, double>>{{QStringLiteral("濁点正規化（NFC）"), 0.0},
                                                         {QStringLiteral("助詞「を」→「お」"), 1.0 / 3.0},
                                                         {QStringLiteral("冒頭空小節切り詰め"), 2.0 / 3.0},
                                                         {QStringLiteral("完了"), 1.0}}));

    // With no stage to run, the closing call still comes, so a progress display can finish.
    calls.clear();
    run(CleanupOptions::allOff(), [&](const QString &stage, double fraction) { calls.append({stage, fraction}); });
    EXPECT_EQ(calls, (QList<std::pair<QString, double>>{{QStringLiteral("完了"), 1.0}}));
}

TEST_F(CleanupRunTest, WithEverySwitchOffTheSongIsStillCheckedSettledAndMarkedChanged)
{
    // The policy alone triggers the fix: ambiguous patterns are settled even when every switch is
    // off.
    m_policies->set(CleanupDecision::autoFix, AmbiguousPattern::ghostVelocity);
    const MusicDocument input = song({track({note(0, 480, 60, QStringLiteral("あ!")), ghostNote(480)})});
    open(input);
    const CleanupReport report = run(CleanupOptions::allOff());
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("歌詞と音符を自動で直す")});
    EXPECT_TRUE(model().isDirty());
    // The exclamation mark stays because symbol removal is switched off; only the ghost note is
    // changed.
    EXPECT_EQ(model().document().tracks[0].notes[0].lyric, QStringLiteral("あ!"));
    ASSERT_EQ(report.entries.size(), 1);
    // The label is the pattern's title with （自動修正） added, and the same text is the key in
    // byCategory.
    EXPECT_EQ(report.entries[0].action, QStringLiteral("強さ 0 の音符（ゴーストノート）（自動修正）"));
    EXPECT_EQ(report.entries[0].before, QStringLiteral("vel 0"));
    EXPECT_EQ(report.byCategory.value(QStringLiteral("強さ 0 の音符（ゴーストノート）（自動修正）")), 1);
    EXPECT_GT(model().document().tracks[0].notes[1].velocity, 0);
}

TEST_F(CleanupRunTest, TheSixInertSwitchesChangeNothing)
{
    // The song has plenty to clean, such as a 10-tick note, an R, a symbol, overlapping notes and
    // a second tempo at tick 0, so a switch that did act would have something to act on.
    MusicDocument input = song({track({note(0, 10, 60, QStringLiteral("R")), note(0, 480, 64, QStringLiteral("あ!")),
                                       note(240, 480, 64, QStringLiteral("さくら"))})});
    input.tempoMap.append({0, 90});
    // Reopens the same input for each run, note ids included, so the written bytes can be compared
    // directly. The row count is returned too, which catches a switch that logs something without
    // changing the song.
    const auto cleaned = [&](const CleanupOptions &options) {
        open(input);
        const CleanupReport report = run(options);
        return std::make_pair(SongFile::write(model().document()).bytes, report.entries.size());
    };
    CleanupOptions inert = CleanupOptions::allOff();
    for (const CleanupSwitch option : {CleanupSwitch::pitchOutOfRange, CleanupSwitch::orphanTie,
                                       CleanupSwitch::slurNumbering, CleanupSwitch::tempoInvalid,
                                       CleanupSwitch::timeSigDenom, CleanupSwitch::emptyTailBars})
        inert.setOn(option, true);
    const auto off = cleaned(CleanupOptions::allOff());
    EXPECT_EQ(off.second, 0);
    // Compares both the bytes and the row count with the run that had every switch off.
    EXPECT_EQ(cleaned(inert), off);
}

TEST_F(CleanupRunTest, ChordChoicesComeFirstAndNoticeIssuesAreLeftAlone)
{
    const NoteEvent ghost = ghostNote(960);
    const NoteEvent noticed = note(1920, 480, 60, QStringLiteral("ら"));
    // The first two notes start together and form a chord, ghost has velocity 0, and noticed is an
    // ordinary note that only an import notice puts in the ghostVelocity category.
    MusicDocument input = song({track({note(0, 480, 60, QStringLiteral("あ")), note(0, 480, 64, QStringLiteral("い")),
                                       ghost, noticed})});
    ImportNoticeKind kind = ImportNoticeKind::fermata();
    kind.key = QStringLiteral("softNoteInSource");
    kind.category = Category::ghostVelocity;
    kind.buttons = {QStringLiteral("音量を戻す")};
    // The notice suggests velocity 1, a value that would show up on the note if the run ever
    // applied the suggestion.
    addImportNotice(input, kind, 0, noticed.id, noticed.tick, std::nullopt, 1, {{SuggestionAction::setVelocity(1)}});
    sealImportNotices(input);

    open(input);
    CleanupReport report = run(CleanupOptions{});
    // The chord is listed before the ghost note. The id check below shows that the ghostVelocity
    // entry is the real ghost note and not the one with the notice.
    EXPECT_EQ(categories(report.pendingDecisions), (QList<Category>{Category::chordAtSameTick, Category::ghostVelocity}));
    EXPECT_EQ(report.pendingDecisions[1].noteID, ghost.id);

    // With chord reduction off, the chord is no longer put forward as a decision, which leaves the
    // ghost note alone in the list.
    CleanupOptions noChords;
    noChords.chordToMonophonic = false;
    open(input);
    EXPECT_EQ(categories(run(noChords).pendingDecisions), QList<Category>{Category::ghostVelocity});

    // At autoFix the ghost note is fixed, the notice's note is not; at
    // autoSkip the ghost note stays as it is and is not listed.
    m_policies->set(CleanupDecision::autoFix, AmbiguousPattern::ghostVelocity);
    open(input);
    report = run(CleanupOptions{});
    EXPECT_EQ(categories(report.pendingDecisions), QList<Category>{Category::chordAtSameTick});
    // The last note is the one with the notice; it keeps 100 and does not take the suggested 1.
    EXPECT_EQ(model().document().tracks[0].notes.last().velocity, 100);
    EXPECT_EQ(report.byCategory.value(QStringLiteral("強さ 0 の音符（ゴーストノート）（自動修正）")), 1);

    m_policies->set(CleanupDecision::autoSkip, AmbiguousPattern::ghostVelocity);
    open(input);
    report = run(CleanupOptions{});
    EXPECT_EQ(categories(report.pendingDecisions), QList<Category>{Category::chordAtSameTick});
    // The ghost note is at index 2 because both chord notes are still there, waiting for the
    // user's choice.
    EXPECT_EQ(model().document().tracks[0].notes[2].velocity, 0);
    EXPECT_TRUE(report.entries.isEmpty());
}

TEST_F(CleanupRunTest, OneUndoRestoresTheSongExactly)
{
    const NoteEvent split = note(960, 960, 60, QStringLiteral("さくら"));
    MusicDocument input = song({track({note(3840 + 1920, 480, 60, QStringLiteral("R")), split,
                                       note(0, 10, 62, QString()), ghostNote(2880)})});
    // Every note moves 3840 ticks later, which leaves the start of the song empty. split is a
    // separate copy that does not move, so the notice below adds 3840 to its tick.
    for (NoteEvent &n : input.tracks[0].notes)
        n.tick += 3840;
    // Two tempos at the same tick give the run a duplicate to resolve outside the notes as well.
    input.tempoMap = {{0, 120}, {0, 130}};
    addImportNotice(input, ImportNoticeKind::fermata(), 0, split.id, split.tick + 3840, std::nullopt, 1, {});
    sealImportNotices(input);
    m_policies->set(CleanupDecision::autoFix, AmbiguousPattern::ghostVelocity);
    open(input);
    // Taken from the input and not from the model, so the undo is measured against the song as it
    // was handed over.
    const QByteArray before = SongFile::write(input).bytes;

    const CleanupReport report = run(CleanupOptions{});
    // The run must have changed something, or the comparison after the undo would prove nothing.
    ASSERT_NE(SongFile::write(model().document()).bytes, before);
    EXPECT_GT(report.entries.size(), 4);
    model().undo();
    EXPECT_EQ(SongFile::write(model().document()).bytes, before);
    // The notices are also compared directly, since the run may have split or moved the note they
    // refer to.
    EXPECT_EQ(model().document().importNotices, input.importNotices);
    // An empty history after a single undo shows that all the stages were recorded as one step.
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
}

TEST_F(CleanupRunTest, TheLogGrowsByTheReportsRowsWithOneNotificationEach)
{
    open(song({track({note(0, 480, 60, QStringLiteral("あ!")), note(480, 480, 60, QStringLiteral(" い"))})}));
    ConversionLogEntry earlier;
    earlier.action = QStringLiteral("編集");
    // Set after open, which clears the log; the run must add its rows behind this one and not
    // replace it.
    model().setConversionLog({earlier});
    // Created once the song and the log are in place, so the counts below cover the run alone.
    NotificationLog notifications(model());
    const CleanupReport report = run(CleanupOptions{});
    EXPECT_EQ(model().conversionLog(), QList<ConversionLogEntry>{earlier} + report.entries);
    EXPECT_EQ(report.entries.size(), 2);
    // One notification for each property means that views refresh once per run and not once per
    // stage or corrected note.
    EXPECT_EQ(notifications.count(Property::document), 1);
    EXPECT_EQ(notifications.count(Property::conversionLog), 1);
    EXPECT_EQ(notifications.count(Property::isDirty), 1);
    EXPECT_EQ(notifications.count(Property::undoStack), 1);
    EXPECT_GE(report.endTime, report.startTime);
}

TEST_F(CleanupRunTest, TracksComeBackSortedEvenWhenNothingChanged)
{
    const NoteEvent late = note(960, 480, 60, QStringLiteral("か"));
    const NoteEvent a = note(0, 480, 60, QStringLiteral("あ"));
    const NoteEvent b = note(0, 480, 62, QStringLiteral("い"));
    // The latest note is deliberately given first. With every switch off and nothing to fix, the
    // order is still put right, and a and b, which share tick 0, keep the order they were given
    // in.
    open(song({track({late, a, b})}));
    run(CleanupOptions::allOff());
    const NoteList &notes = model().document().tracks[0].notes;
    EXPECT_EQ(notes[0].id, a.id);
    EXPECT_EQ(notes[1].id, b.id);
    EXPECT_EQ(notes[2].id, late.id);
}

// A song with nothing to fix: the run reports no change, and the song is
// neither marked changed nor given an undo step that would change nothing.
TEST_F(CleanupRunTest, ARunThatFindsNothingLeavesTheSongAndItsHistoryAlone)
{
    // The two notes meet at tick 480 without overlapping and have plain hiragana lyrics, so the
    // default stages find nothing to change.
    open(song({track({note(0, 480, 60, QStringLiteral("あ")), note(480, 480, 62, QStringLiteral("い"))})}));
    const QByteArray before = SongFile::write(model().document()).bytes;
    const CleanupReport report = run(CleanupOptions());
    EXPECT_EQ(report.totalCount(), 0);
    EXPECT_TRUE(report.entries.isEmpty());
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty());
    EXPECT_FALSE(model().isDirty());
    EXPECT_EQ(SongFile::write(model().document()).bytes, before);
}

TEST_F(CleanupRunTest, NothingLeftToSingIsReportedOnlyWhenTheRunTookItAway)
{
    // Only UTAU residue removal is on, so notes can disappear solely because their lyric is an R
    // or r.
    CleanupOptions utau = CleanupOptions::allOff();
    utau.utauResidue = true;
    const struct {
        // The flag needs both a song that had notes to sing and a run that removed the last of
        // them. A track empty from the start does not count, and neither does a song where an あ
        // remains, be it in the same track or in another.
        MusicDocument song;
        bool becameZero;
    } cases[] = {
        {song({track({note(0, 480, 60, QStringLiteral("R")), note(480, 480, 60, QStringLiteral("r"))})}), true},
        {song({track({})}), false},
        {song({track({note(0, 480, 60, QStringLiteral("R"))}), track({note(0, 480, 60, QStringLiteral("あ"))}, true)}),
         false},
        {song({track({note(0, 480, 60, QStringLiteral("R")), note(480, 480, 60, QStringLiteral("あ"))})}), false},
    };
    for (const auto &c : cases) {
        open(c.song);
        EXPECT_EQ(run(utau).sungNotesBecameZero, c.becameZero);
    }
}

} // namespace
} // namespace orvel::test
