// Live issues, note marks and fixes through the editing model: the rows of
// the conversion log, undo steps, the dirty flag and retired notices.
#include "editor_fixture.h"

#include "editor/live_check/live_validation.h"
#include "model/song_import_notices.h"
#include "validation/voice_range.h"

#include <QCoreApplication>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::song;
using test::track;
using Action = SuggestionAction;
using Suggestion = ValidationIssue::Suggestion;

// Drives the editing model with suggestion actions built by hand and checks what each one leaves
// behind: notes, conversion log rows, undo steps, the dirty flag, issue marks and import notices.
// The tests share a three-note song whose stored order differs from its tick order, so a fix that
// picks a note by position gives itself away. Fixes go in for a note, for an issue that may carry
// a notice, in bulk, or from a command, and these routes differ in when they record a step. Titles
// are fixed to "fix" so that a log row shows whether it took the suggestion's title or a name of
// its own.
Suggestion fix(Action action)
{
    return Suggestion{QStringLiteral("fix"), std::move(action)};
}

class PianoRollIssueFixesTest : public EditorFixture {
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The expected log rows below are Japanese text, so the language has to be set before any
        // fix writes one.
        useJapanese();
        // The voice range is set through static calls and outlives the model, hence the reset in
        // TearDown before the base fixture is torn down.
        VoiceRange::configure(QString(), QString());
        // Stored out of tick order on purpose: "い" comes first by tick.
        model().setDocument(
            song({track({note(480, 480, 60, QStringLiteral("あ")),
                         note(0, 480, 62, QStringLiteral("い")), note(960, 480, 64, QString())})}));
        // The names follow tick order, the indexes stored order: first is at tick 0 in place 1,
        // second at 480 in place 0.
        first = notes()[1];
        second = notes()[0];
        empty = notes()[2];
    }
    void TearDown() override
    {
        VoiceRange::resetForTesting();
        EditorFixture::TearDown();
    }

    const NoteList &notes() const { return m_model->document().tracks[0].notes; }
    qsizetype undoCount() const { return m_model->undoStack().size(); }
    QStringList logTexts() const
    {
        QStringList texts;
        // The three texts go into a single arg() call so that a percent sign in a lyric is not
        // taken for a placeholder. A row reads tick|action|before|after.
        for (const ConversionLogEntry &row : m_model->conversionLog())
            texts.append(
                QStringLiteral("%1|%2|%3|%4").arg(row.tick).arg(row.action, row.before, row.after));
        return texts;
    }
    // A notice on the song and the issue the check would make of it.
    ValidationIssue noticeIssue(std::optional<QUuid> noteID)
    {
        MusicDocument withNotice = model().document();
        addImportNotice(withNotice, ImportNoticeKind::fermata(), 0, noteID, 0, std::nullopt, 1, {});
        model().setDocument(withNotice);
        ValidationIssue issue;
        issue.noteID = noteID;
        issue.noticeID = withNotice.importNotices.last().id;
        return issue;
    }

    // Copies from SetUp: after an edit their lyric, tick and velocity are out of date, so the
    // tests use only their identifiers.
    NoteEvent first, second, empty;
};

TEST_F(PianoRollIssueFixesTest, RefreshReplacesIssuesAndMarks)
{
    model().refreshNoteIssues();
    EXPECT_TRUE(model().liveValidationRan());
    EXPECT_EQ(model().noteIssues().value(empty.id), NoteIssue::EmptyLyric);

    // Marks added in between (a failed synthesis, the gate) last only until
    // the next refresh.
    auto marks = model().noteIssues();
    // This note has a lyric, so the check itself would not mark it; its mark can only come from
    // this insertion.
    marks.insert(first.id, NoteIssue::UnreadableLyric);
    model().setNoteIssues(marks);
    model().refreshNoteIssues();
    EXPECT_FALSE(model().noteIssues().contains(first.id));

    auto fresh = restartedModel();
    fresh->refreshNoteIssues(); // the untouched new song has nothing to say
    EXPECT_TRUE(fresh->liveIssues().isEmpty());
    EXPECT_TRUE(fresh->noteIssues().isEmpty());
    EXPECT_TRUE(fresh->liveValidationRan());
}

TEST_F(PianoRollIssueFixesTest, LiveValidationFollowsEachEditOncePerTurn)
{
    LiveValidation live(model());
    // The mark is there before any event is processed, so constructing the object already runs a
    // first check.
    EXPECT_TRUE(model().noteIssues().contains(empty.id));
    // The lyric edit below acts on the selection alone, so the empty note must be selected first.
    model().setSelectedNoteIDs({empty.id});
    model().setLyricOfSelectedNotes(QStringLiteral("ら"));
    model().addNote(note(1920, 480, 60, QString()));
    // Two edits have been made, yet the check waits for the event loop; marks read before
    // processEvents() are still the old ones.
    EXPECT_TRUE(live.isPending());
    QCoreApplication::processEvents();
    EXPECT_FALSE(live.isPending());
    EXPECT_FALSE(model().noteIssues().contains(empty.id));
    EXPECT_EQ(model().noteIssues().value(notes()[3].id), NoteIssue::EmptyLyric);
    // Takes back only the added note. The earlier lyric edit stands, so neither empty lyric is
    // left and the marks drop to zero.
    model().undo();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().noteIssues().size(), 0);
}

TEST_F(PianoRollIssueFixesTest, NoteRelativeFixesWriteTheEditorsRows)
{
    MusicDocument start = model().document();
    start.tracks[0].notes[1].lyric = QStringLiteral("ッて");
    model().setDocument(start);

    model().applySuggestionActions(second.id, fix(Action::setVelocity(200)));
    // Unlike setVelocityOfSelectedNotes, which limits 200 to 127, a fix writes the value it was
    // given.
    EXPECT_EQ(notes()[0].velocity, 200); // not clamped
    model().applySuggestionActions(second.id, fix(Action::setLyric(QStringLiteral("か"))));
    model().applySuggestionActions(second.id, fix(Action::prependSokuon()));
    model().applySuggestionActions(second.id, fix(Action::breathOnPreviousNote()));
    model().applySuggestionActions(empty.id, fix(Action::removeNote()));
    // Each fix builds on the one before: the sokuon goes in front of か, not the original あ. The
    // breath row carries tick 0, since the note changed is the one before the note the fix was
    // asked for.
    EXPECT_EQ(logTexts(), (QStringList{QStringLiteral("480|velocity補正|vel 100|vel 200"),
                                       QStringLiteral("480|歌詞の置き換え|あ|か"),
                                       QStringLiteral("480|促音追加|か|っか"),
                                       QStringLiteral("0|ブレス挿入|ッて|ッて ♪"),
                                       QStringLiteral("960|音符を削除|(空)|(削除)")}));
    EXPECT_TRUE(notes()[1].hasBreathAfter); // the note before by tick, not by position
    EXPECT_EQ(model().conversionLog()[3].noteID, first.id);
    EXPECT_EQ(undoCount(), 5);
}

TEST_F(PianoRollIssueFixesTest, FixesThatFindNothingStillRecordTheirStep)
{
    MusicDocument start = model().document();
    start.tracks[0].notes[0].lyric = QStringLiteral("ッて");
    model().setDocument(start);
    // The lyric begins with a katakana ッ, which counts as a sokuon just as the hiragana っ does.
    model().applySuggestionActions(second.id, fix(Action::prependSokuon()));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_FALSE(model().isDirty()); // a sokuon already there is no change
    model().applySuggestionActions(first.id, fix(Action::breathOnPreviousNote())); // earliest note
    // A velocity action wrapped in a sequence does not reach the note here: its velocity is still
    // 100 at the end.
    model().applySuggestionActions(second.id, fix(Action::sequence({Action::setVelocity(1)})));
    model().applySuggestionActions(second.id, fix(Action::keepAsIs()));
    // Four calls leave three steps, so a step does not prove that a note changed. Nor does the
    // dirty flag, which is set here although the log is empty.
    EXPECT_EQ(undoCount(), 3);
    EXPECT_TRUE(model().isDirty());
    EXPECT_TRUE(model().conversionLog().isEmpty());
    EXPECT_EQ(notes()[0].velocity, 100);
}

TEST_F(PianoRollIssueFixesTest, ApplierFixesAreFollowedByTickOrder)
{
    model().applySuggestionActions(second.id, fix(Action::setTiming({{empty.id, 100, 240}})));
    QList<int64_t> ticks;
    for (const NoteEvent &n : notes())
        ticks.append(n.tick);
    // The stored order was 480, 0, 960. Moving the last note to 100 sorts the whole track, not
    // just the moved note.
    EXPECT_EQ(ticks, (QList<int64_t>{0, 100, 480}));
    // Here the action column holds the suggestion's own title, and the lengths are written as
    // tick+duration: 960+480 became 100+240.
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("100|fix|960+480|100+240")});
}

TEST_F(PianoRollIssueFixesTest, BulkFixIsOneStepAndEachFixSeesTheOnesBefore)
{
    // An empty list still succeeds and runs the check, but must not leave an empty step in the
    // history.
    EXPECT_TRUE(model().fixAllIssues({}, QStringLiteral("一括修正")));
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(model().liveValidationRan());

    const MusicDocument before = model().document();
    EXPECT_TRUE(model().fixAllIssues({{second.id, fix(Action::prependSokuon())},
                                      {second.id, fix(Action::prependSokuon())},
                                      {empty.id, fix(Action::setLyric(QStringLiteral("ら")))}},
                                     QStringLiteral("一括修正")));
    // Place 0 is still the note at 480, so these fixes leave the stored order alone.
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("っあ")); // the second fix saw the first
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("一括修正")});
    // An undo group left open would draw later edits into this step.
    EXPECT_EQ(model().undoGroupDepth(), 0);
    EXPECT_FALSE(model().noteIssues().contains(empty.id));
    model().undo();
    EXPECT_EQ(notes(), before.tracks[0].notes);
    // Three fixes give two rows, because the second sokuon found nothing to add. Undo restores the
    // notes but does not remove rows.
    EXPECT_EQ(model().conversionLog().size(), 2); // the log keeps what was done
}

TEST_F(PianoRollIssueFixesTest, AFixRetiresItsNoticeInsideItsOwnStep)
{
    const ValidationIssue issue = noticeIssue(second.id);
    model().applyIssueSuggestion(issue, fix(Action::setLyric(QStringLiteral("か"))));
    EXPECT_TRUE(model().document().importNotices.isEmpty());
    EXPECT_EQ(undoCount(), 1);
    // One undo must bring back both the lyric and the notice; separate steps would leave one of
    // them behind.
    model().undo();
    EXPECT_EQ(model().document().importNotices.size(), 1);
    EXPECT_EQ(notes()[0].lyric, QStringLiteral("あ"));

    // Keeping the song as it is only dismisses the notice.
    model().applyIssueSuggestion(issue, fix(Action::keepAsIs()));
    EXPECT_TRUE(model().document().importNotices.isEmpty());
    // Dismissing a notice this way cannot be undone, whereas the same keepAsIs from a command
    // records a step.
    EXPECT_EQ(undoCount(), 0);
}

TEST_F(PianoRollIssueFixesTest, IssueWithoutANoteUsesTheApplierAlone)
{
    ValidationIssue songWide;
    model().applyIssueSuggestion(songWide, fix(Action::insertTime(0, 480)));
    EXPECT_EQ(notes()[0].id, first.id); // moved, then put in tick order
    EXPECT_EQ(notes()[0].tick, 480);
    // Without a note the velocity has no target, yet the call still adds the second step; only the
    // log stays at one row.
    model().applyIssueSuggestion(songWide, fix(Action::setVelocity(1))); // nothing to act on
    EXPECT_EQ(undoCount(), 2);
    EXPECT_EQ(logTexts(), QStringList{QStringLiteral("0|fix||+480tk")});
}

// A move to a track of its own chosen from a list made before the song
// reached its track limit: nothing changes, no step is recorded and the
// notice behind it stays. With room for the track the same fix is made.
TEST_F(PianoRollIssueFixesTest, AFixPastTheTrackLimitChangesNothing)
{
    MusicDocument full = model().document();
    // With the existing track this makes exactly kMaxTracks, so one more would be over the limit.
    full.tracks += QList<MusicTrack>(MusicDocument::kMaxTracks - 1, MusicTrack{});
    model().setDocument(full);
    const ValidationIssue issue = noticeIssue(second.id);
    const MusicDocument before = model().document();
    const Suggestion move = fix(Action::moveNotesToNewTrack({second.id}, QStringLiteral("伴奏")));

    // The same move is tried by all three routes, since each could record a step or retire the
    // notice on its own.
    model().applyIssueSuggestion(issue, move);
    model().applySuggestionActions(second.id, move);
    EXPECT_FALSE(model().applySuggestionFromCommand(move, issue, QStringLiteral("AI：fix")));
    EXPECT_EQ(model().document().tracks.size(), MusicDocument::kMaxTracks);
    EXPECT_EQ(model().document().tracks.first().notes, before.tracks.first().notes);
    EXPECT_EQ(model().document().importNotices, before.importNotices);
    EXPECT_EQ(undoCount(), 0);
    EXPECT_FALSE(model().isDirty());
    EXPECT_TRUE(model().conversionLog().isEmpty());

    MusicDocument roomForOne = model().document();
    roomForOne.tracks.removeLast();
    model().setDocument(roomForOne);
    // The issue and the move are reused unchanged, which works only because the refused attempts
    // left the notice and the note in place.
    model().applyIssueSuggestion(issue, move);
    ASSERT_EQ(model().document().tracks.size(), MusicDocument::kMaxTracks);
    // The note keeps its identifier when it changes track.
    EXPECT_EQ(model().document().tracks.last().notes.first().id, second.id);
    EXPECT_TRUE(model().document().importNotices.isEmpty());
    EXPECT_EQ(undoCount(), 1);
}

TEST_F(PianoRollIssueFixesTest, CommandFixWithoutEffectLeavesTheHistoryExactlyAsItWas)
{
    // Transposing records a step even with nothing selected, so two calls and an undo give one
    // step on each stack.
    model().transposeSelectedNotes(1);
    model().transposeSelectedNotes(1);
    model().undo(); // one step to redo
    model().setIsDirty(false);
    const QList<UndoEntry> undoBefore = model().undoStack();

    ValidationIssue missing;
    // An identifier no note of the song carries, so the fix has nothing to act on.
    missing.noteID = QUuid::createUuid();
    EXPECT_FALSE(model().applySuggestionFromCommand(fix(Action::setLyric(QStringLiteral("か"))),
                                                    missing, QStringLiteral("AI：fix")));
    EXPECT_EQ(model().undoStack().size(), undoBefore.size());
    // An ordinary new edit would empty the redo stack, so its surviving entry shows that no step
    // was pushed and then taken back.
    EXPECT_EQ(model().redoStack().size(), 1);
    EXPECT_FALSE(model().isDirty());

    ValidationIssue select;
    EXPECT_FALSE(model().applySuggestionFromCommand(fix(Action::selectTrack(QUuid::createUuid())),
                                                    select, QStringLiteral("AI：fix")));
    EXPECT_EQ(model().redoStack().size(), 1);
}

TEST_F(PianoRollIssueFixesTest, CommandFixThatOnlyRetiresANoticeCountsAsAChange)
{
    const ValidationIssue issue = noticeIssue(std::nullopt);
    // No note changes here; the retired notice alone makes the result true and earns an undo step
    // under the command's label.
    EXPECT_TRUE(model().applySuggestionFromCommand(fix(Action::keepAsIs()), issue,
                                                   QStringLiteral("AI：keep")));
    EXPECT_TRUE(model().document().importNotices.isEmpty());
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("AI：keep")});
    model().undo();
    EXPECT_EQ(model().document().importNotices.size(), 1);

    ValidationIssue lyric;
    lyric.noteID = first.id;
    EXPECT_TRUE(model().applySuggestionFromCommand(fix(Action::setLyric(QStringLiteral("か"))),
                                                   lyric, QStringLiteral("AI：lyric")));
    EXPECT_EQ(model().undoHistoryLabels().value(0), QStringLiteral("AI：lyric"));
    // The undo above emptied the stack, so this single step belongs to the lyric fix.
    EXPECT_EQ(model().undoStack().size(), 1);
    EXPECT_TRUE(model().isDirty());
}

} // namespace
} // namespace orvel
