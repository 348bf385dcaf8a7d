// One clean-up sheet's state: its switches, the run it asks for (started a
// tenth of a second later by the scheduler, whether or not the sheet is
// still there), the report, and the settling of the places left open.
#include "editor/cleanup/cleanup_sheet_state.h"

#include "editor/cleanup/cleanup_entry_list_model.h"
#include "editor/cleanup/cleanup_run_scheduler.h"
#include "editor/editor_fixture.h"
#include "validation/cleanup_policy_store.h"
#include "validation/voice_range.h"
#include "model/song_file.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;

// Songs compare by their stored form.
QByteArray stored(const MusicDocument &song)
{
    // Two songs count as equal when SongFile::write gives the same bytes for both, so a difference
    // that the writer doesn't store goes unnoticed.
    return SongFile::write(song).bytes;
}

// The shared note() helper fixes the velocity at 100 and takes no argument for it, so the zero
// velocity is set afterwards.
NoteEvent stateGhostNote(int64_t tick)
{
    NoteEvent n = note(tick, 480, 60, QStringLiteral("ら"));
    n.velocity = 0;
    return n;
}

// Gives each test its own policy store and scheduler over the fixture's model. A sheet state comes
// in two kinds: newState() attaches it to the scheduler, so a requested run really happens, while
// bareState() leaves the test to call finish() with a report it built itself.
class CleanupSheetStateTest : public EditorFixture {
protected:
    // The order matters: the base set-up creates m_settings, which the policy store is built on,
    // and the run started by the scheduler reads the policy store.
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
        // VoiceRange is configured through static calls, so the setting would outlast this test;
        // TearDown resets it.
        VoiceRange::configure(QString(), QString());
        m_policies = std::make_unique<CleanupPolicyStore>(m_settings);
        // The lambda counts each run before doing it, so a test can tell a run that never started
        // from one whose report went nowhere. It captures this and looks m_policies up when the
        // run starts, so policies changed after set-up are followed.
        m_scheduler = std::make_unique<CleanupRunScheduler>(
            [this](PianoRollViewModel &m, const CleanupOptions &options, const CleanupProgress &progress) {
                ++m_runs;
                return runCleanup(m, options, progress, *m_policies);
            });
    }
    void TearDown() override
    {
        VoiceRange::resetForTesting();
        EditorFixture::TearDown();
    }

    // Clears the history and the log after the song is set, so that tests can expect exact undo
    // counts, such as one step after a run or none after a refused fix.
    void open(MusicDocument document)
    {
        model().setDocument(std::move(document));
        model().resetUndoHistory();
        model().setConversionLog({});
    }

    std::unique_ptr<CleanupSheetState> newState()
    {
        auto state = bareState();
        m_scheduler->attach(*state);
        return state;
    }

    // A state no run is scheduled for: the test hands it its report.
    std::unique_ptr<CleanupSheetState> bareState()
    {
        return std::make_unique<CleanupSheetState>(model(), *m_policies);
    }

    // Presses Apply and waits for the run.
    void runThrough(CleanupSheetState &state)
    {
        // The request itself only moves the state to running. The wait keeps the event loop
        // turning, without which the scheduler's delayed start would not come; 30 seconds is the
        // upper limit, not the usual time.
        state.requestRun();
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.phase() == CleanupSheetState::Phase::reported; }, 30'000));
    }

    // A song with one ghost note, run with every policy at ask: one card.
    std::unique_ptr<CleanupSheetState> reportedWithGhost()
    {
        // The ghost note comes second, at tick 480, so it is notes[1] of the only track; the undo
        // test reads it by that index.
        open(song({track({note(0, 480), stateGhostNote(480)})}));
        auto state = newState();
        runThrough(*state);
        return state;
    }

    // Finds a suggestion that changes the song, passing over those that only select a track. The
    // result refers into the given issue, so the issue must outlive it.
    static const ValidationIssue::Suggestion &editingSuggestion(const ValidationIssue &issue)
    {
        for (const ValidationIssue::Suggestion &s : issue.suggestions) {
            if (!s.action.as<SuggestionAction::SelectTrack>())
                return s;
        }
        ADD_FAILURE() << "no editing suggestion";
        return issue.suggestions.front();
    }

    // Declared before the scheduler and so destroyed after it: the scheduler's run function uses
    // the store.
    std::unique_ptr<CleanupPolicyStore> m_policies;
    std::unique_ptr<CleanupRunScheduler> m_scheduler;
    int m_runs = 0;
};

// The loop compares each switch with "is not standaloneSokuon", so that one must be off and the
// others on; the switch's name is printed on a mismatch.
TEST_F(CleanupSheetStateTest, ANewSheetChoosesWithEverySwitchOnButTheLoneSmallTsu)
{
    auto state = newState();
    EXPECT_EQ(state->phase(), CleanupSheetState::Phase::choosing);
    EXPECT_EQ(state->currentStage(), QStringLiteral("待機中"));
    EXPECT_FALSE(state->report());
    for (CleanupSwitch option : CleanupOptions::allSwitches())
        EXPECT_EQ(state->options().isOn(option), option != CleanupSwitch::standaloneSokuon) << CleanupOptions::name(option).toStdString();
}

TEST_F(CleanupSheetStateTest, ARunReportsEachStageWordedThenDoneAndLeavesOneUndoStep)
{
    // The full-width exclamation mark gives the symbols stage something to remove, so the run has
    // a real change to record: "か！" becomes "か".
    open(song({track({note(0, 480, 60, QStringLiteral("か！"))})}));
    auto state = newState();
    QStringList stages;
    // Connected before the request because the first signal is sent inside requestRun() itself;
    // the check right after it finds "準備中..." without the event loop having turned.
    QObject::connect(state.get(), &CleanupSheetState::progressChanged, state.get(), [&] { stages.append(state->currentStage()); });
    state->requestRun();
    EXPECT_EQ(state->phase(), CleanupSheetState::Phase::running);
    EXPECT_EQ(stages, QStringList{QStringLiteral("準備中...")});
    // Switches are locked once the run is asked for.
    state->setSwitch(CleanupSwitch::symbols, false);
    // The attempt to switch symbols off was ignored, which the lyric confirms later: its mark is
    // still removed by this run.
    EXPECT_TRUE(state->options().symbols);

    ASSERT_TRUE(QTest::qWaitFor([&] { return state->report().has_value(); }, 30'000));
    EXPECT_EQ(m_runs, 1);
    // Other stages report too, so only the presence of this one is checked, not the whole list or
    // its order.
    EXPECT_TRUE(stages.contains(QStringLiteral("記号（! ? 。 、 鉤括弧 …）を歌詞から消す")));
    EXPECT_EQ(state->currentStage(), QStringLiteral("完了"));
    EXPECT_EQ(state->progress(), 1.0);
    EXPECT_EQ(model().currentTrack().notes.front().lyric, QStringLiteral("か"));
    EXPECT_EQ(model().undoStack().size(), 1);
    // A second press on a reported sheet starts nothing: no run is
    // scheduled, and none comes after the scheduler's delay.
    state->requestRun();
    EXPECT_EQ(m_scheduler->pendingRuns(), 0);
    // Waits 50 ms beyond the scheduler's delay, so a run wrongly started by the second press would
    // have been counted by now.
    QTest::qWait(CleanupRunScheduler::kDelayMs + 50);
    EXPECT_EQ(m_runs, 1);
}

TEST_F(CleanupSheetStateTest, WithEverySwitchOffOnlyDoneIsReportedAndTheReportComes)
{
    open(song({track({note(0, 480)})}));
    auto state = newState();
    for (CleanupSwitch option : CleanupOptions::allSwitches())
        state->setSwitch(option, false);
    // Stores text and progress together at each signal, since the state holds only the latest
    // values once the run is over.
    QList<std::pair<QString, double>> seen;
    QObject::connect(state.get(), &CleanupSheetState::progressChanged, state.get(),
            [&] { seen.append({state->currentStage(), state->progress()}); });
    runThrough(*state);
    // "準備中..." at the press, then only the end.
    ASSERT_EQ(seen.size(), 3);
    // Index 0 is the press. Index 1 is already the end at 1.0, which shows that no stage came
    // between; one more signal follows, and its content isn't checked.
    EXPECT_EQ(seen[1], (std::pair<QString, double>{QStringLiteral("完了"), 1.0}));
    EXPECT_TRUE(state->report().has_value());
}

TEST_F(CleanupSheetStateTest, ARunOfAReplacedSheetStillRunsOnceAndItsReportIsDropped)
{
    open(song({track({note(0, 480, 60, QStringLiteral("か！"))})}));
    auto first = newState();
    first->requestRun();
    // Destroys the state while its run is still waiting. The scheduler keeps the run, so the one
    // pending run counted below belongs to the first sheet; the second never asked for any.
    first.reset(); // the window was shown again before the run started
    auto second = newState();
    EXPECT_EQ(m_scheduler->pendingRuns(), 1);
    // Waits for the scheduler, not for a phase: the first state is gone and the second must stay
    // at choosing, so neither would ever reach reported.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_scheduler->pendingRuns() == 0; }, 30'000));
    EXPECT_EQ(m_runs, 1);
    // The song is cleaned although nobody receives the report, and that change can still be undone
    // as one step.
    EXPECT_EQ(model().undoStack().size(), 1);
    EXPECT_EQ(model().currentTrack().notes.front().lyric, QStringLiteral("か"));
    EXPECT_EQ(second->phase(), CleanupSheetState::Phase::choosing);
    EXPECT_FALSE(second->report());
}

TEST_F(CleanupSheetStateTest, ATrackChoiceSelectsOnlyAndSettlesItsCard)
{
    // The tracks are copied into the song with their ids, so second.id still names the right track
    // in the model.
    MusicTrack first = track({note(0, 480)});
    MusicTrack second = track({note(0, 480)});
    second.name = QStringLiteral("Track 2");
    open(song({first, second}));
    auto state = bareState();
    // Asks for the run before finish() hands over the report, the same order as in a scheduled
    // run.
    state->requestRun();
    CleanupReport report;
    ValidationIssue issue;
    issue.id = ValidationIssue::freshID();
    issue.category = Category::allTracksMuted;
    issue.suggestions = {{QStringLiteral("トラック 2 を選ぶ"), SuggestionAction::selectTrack(second.id)}};
    report.pendingDecisions = {issue};
    state->finish(report);
    const QByteArray before = stored(model().document());

    EXPECT_TRUE(state->applyDecision(issue, issue.suggestions.front()));
    EXPECT_EQ(model().currentTrack().id, second.id);
    // The current track has moved but the stored bytes are the same: a selection is not part of
    // the saved song and leaves no undo step.
    EXPECT_EQ(stored(model().document()), before);
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_TRUE(state->report()->pendingDecisions.isEmpty());
}

TEST_F(CleanupSheetStateTest, AFixIsOneUndoStepAndUndoingItLeavesTheCardSettled)
{
    auto state = reportedWithGhost();
    ASSERT_EQ(state->report()->pendingDecisions.size(), 1);
    // A copy, because settling the card takes the issue out of the list it came from.
    const ValidationIssue ghost = state->report()->pendingDecisions.front();
    EXPECT_EQ(ghost.category, Category::ghostVelocity);
    // Counted after the run, so the check below measures only the step added by the fix.
    const qsizetype steps = model().undoStack().size();
    const CleanupReport reportBefore = *state->report();

    EXPECT_TRUE(state->applyDecision(ghost, editingSuggestion(ghost)));
    EXPECT_EQ(model().undoStack().size(), steps + 1);
    EXPECT_TRUE(state->report()->pendingDecisions.isEmpty());
    // The counts and the list of changes are the run's.
    EXPECT_EQ(state->report()->byCategory, reportBefore.byCategory);
    EXPECT_EQ(state->report()->entries, reportBefore.entries);

    model().undo();
    // Undo brings the zero velocity back, so the place is open again in the song, yet its card
    // does not return: settled cards are not part of the undo history.
    EXPECT_EQ(model().currentTrack().notes[1].velocity, 0);
    EXPECT_TRUE(state->report()->pendingDecisions.isEmpty());
}

TEST_F(CleanupSheetStateTest, SkipLeavesTheSongTheHistoryAndThePoliciesAlone)
{
    auto state = reportedWithGhost();
    const ValidationIssue ghost = state->report()->pendingDecisions.front();
    const QByteArray kept = stored(model().document());
    const qsizetype steps = model().undoStack().size();
    state->skipDecision(ghost);
    EXPECT_TRUE(state->report()->pendingDecisions.isEmpty());
    EXPECT_EQ(stored(model().document()), kept);
    EXPECT_EQ(model().undoStack().size(), steps);
    // Skipping settles this one card only. The policy stays at ask, so a later run would ask about
    // such a note again.
    EXPECT_EQ(m_policies->decision(AmbiguousPattern::ghostVelocity), CleanupDecision::ask);
}

TEST_F(CleanupSheetStateTest, TwoIssuesAtOnePlaceAreSettledOneByOne)
{
    auto state = reportedWithGhost();
    ValidationIssue ghost = state->report()->pendingDecisions.front();
    // The twin equals the ghost issue in everything but its id, so removing by category or place
    // would take both cards; only a match by id leaves one.
    ValidationIssue twin = ghost;
    twin.id = ValidationIssue::freshID();
    CleanupReport report = *state->report();
    report.pendingDecisions.append(twin);
    auto fresh = bareState();
    fresh->requestRun();
    fresh->finish(report);

    fresh->skipDecision(ghost);
    ASSERT_EQ(fresh->report()->pendingDecisions.size(), 1);
    EXPECT_EQ(fresh->report()->pendingDecisions.front().id, twin.id);
}

TEST_F(CleanupSheetStateTest, ThePolicyMenuOnlyStoresThePolicy)
{
    auto state = reportedWithGhost();
    const QByteArray kept = stored(model().document());
    state->setPolicy(AmbiguousPattern::ghostVelocity, CleanupDecision::autoSkip);
    // Read straight from the settings, where the policy is stored as text. The card already on the
    // sheet stays, as a policy counts from the next run on.
    EXPECT_EQ(m_settings->value(QStringLiteral("cleanupPolicy.ghostVelocity")).toString(), QStringLiteral("autoSkip"));
    EXPECT_EQ(state->report()->pendingDecisions.size(), 1);
    EXPECT_EQ(stored(model().document()), kept);

    // The next run follows it: the ghost note is left alone without a card.
    auto next = newState();
    // The song still holds the ghost note, so the missing card can only come from the stored
    // policy.
    runThrough(*next);
    EXPECT_TRUE(next->report()->pendingDecisions.isEmpty());
}

TEST_F(CleanupSheetStateTest, AnotherSongRefusesTheReportsFixesButNotItsSkips)
{
    auto state = reportedWithGhost();
    const ValidationIssue ghost = state->report()->pendingDecisions.front();
    EXPECT_FALSE(state->reportIsStale());

    // Edits to the same song keep the fixes on offer.
    model().pushUndo(QStringLiteral("編集"));
    EXPECT_FALSE(state->reportIsStale());

    // The new song has notes at the same two ticks, listed in the opposite order. It looks much
    // like the old one, but the report was not made from it and must count as stale.
    open(song({track({stateGhostNote(480), note(0, 480)})}));
    EXPECT_TRUE(state->reportIsStale());
    const QByteArray other = stored(model().document());
    EXPECT_FALSE(state->applyDecision(ghost, editingSuggestion(ghost)));
    EXPECT_EQ(stored(model().document()), other);
    EXPECT_TRUE(model().undoStack().isEmpty());
    // The refused fix leaves its card open. Skipping it still works, since that touches only the
    // report and not the song.
    EXPECT_EQ(state->report()->pendingDecisions.size(), 1);

    state->skipDecision(ghost);
    EXPECT_TRUE(state->report()->pendingDecisions.isEmpty());
}

TEST_F(CleanupSheetStateTest, TheEntryListMakesTextsOnlyForTheRowsAskedFor)
{
    CleanupEntryListModel list;
    // The tester checks the model's behaviour by itself and may read data while doing so, which is
    // why the counts below allow for one row.
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Warning);
    QList<ConversionLogEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        ConversionLogEntry e;
        e.action = QStringLiteral("記号除去");
        e.trackIndex = 0;
        e.tick = i * 480;
        e.before = QStringLiteral("か！");
        entries.append(e);
    }
    list.setEntries(entries, BarRuler(480, {}));
    EXPECT_EQ(list.rowCount(), 1000);
    // The tester looks at the first row at most.
    const qsizetype touched = list.rowsWithTexts();
    EXPECT_LE(touched, 1);
    // Row 4 was made with tick 4 * 480 = 1920, and being past the first row it can't have been
    // touched by the tester.
    const QModelIndex row = list.index(4);
    EXPECT_EQ(row.data(CleanupEntryListModel::ActionTextRole).toString(),
              QStringLiteral("記号（! ? 。 、 鉤括弧 …）を歌詞から消す"));
    EXPECT_EQ(row.data(CleanupEntryListModel::BeforeTextRole).toString(), QStringLiteral("「か！」"));
    // The entries were given no text for after the change, so the row shows the word for empty
    // instead of bare brackets.
    EXPECT_EQ(row.data(CleanupEntryListModel::AfterTextRole).toString(), QStringLiteral("「(空)」"));
    // Track index 0 is shown as 1. Only the start is checked; the position after the slash is left
    // open.
    EXPECT_TRUE(row.data(CleanupEntryListModel::PlaceTextRole).toString().startsWith(QStringLiteral("Tr.1 / ")));
    EXPECT_EQ(row.data(CleanupEntryListModel::TickRole).toLongLong(), 4 * 480);
    // Five roles were read, but from a single row, so the count grows by one.
    EXPECT_EQ(list.rowsWithTexts(), touched + 1);

    // A new language words the rows anew.
    const AppLanguage::Lang previous = AppLanguage::shared().language();
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    // The texts made so far are dropped on the change of language, row 4's included; at most the
    // first row has been made again. Reading row 4 then gives the English words.
    EXPECT_LE(list.rowsWithTexts(), 1);
    EXPECT_EQ(row.data(CleanupEntryListModel::AfterTextRole).toString(), QStringLiteral("「(empty)」"));
    AppLanguage::shared().setLanguage(previous);
}

} // namespace
} // namespace orvel::test
