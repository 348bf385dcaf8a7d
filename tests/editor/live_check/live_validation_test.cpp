// The live check of the editor: which edits start one, one check per state
// of the song whoever asks, and a long song checked in the background with
// its fixes held back until the check of the song as it is has arrived.
#include "editor/editor_fixture.h"

#include "editor/live_check/issue_list_model.h"
#include "editor/live_check/issue_rows_before.h"
#include "editor/live_check/live_validation.h"
#include "editor/live_check/live_validation_worker.h"
#include "support/voiced_song.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace orvel {
namespace {

using test::EditorFixture;
using test::note;
using test::song;
using test::track;

QList<ValidationIssue> withoutIDs(QList<ValidationIssue> issues)
{
    for (ValidationIssue &issue : issues)
        issue.id = QUuid();
    return issues;
}

class LiveValidationTest : public EditorFixture {
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
        VoiceRange::configure(QString(), QString());
        QObject::connect(m_model.get(), &PianoRollViewModel::validationRevisionChanged, [this] { ++revisions; });
        QObject::connect(m_model.get(), &PianoRollViewModel::liveIssuesChecked,
                [this] { appliedCurrent.append(model().liveIssuesAreCurrent()); });
    }
    void TearDown() override
    {
        VoiceRange::resetForTesting();
        EditorFixture::TearDown();
    }

    // Turns the event loop until the model has applied `count` more check
    // results (a background check ends on its own thread).
    void waitForChecks(qsizetype count)
    {
        const qsizetype target = appliedCurrent.size() + count;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(60'000);
        while (appliedCurrent.size() < target && limit.isActive())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        ASSERT_GE(appliedCurrent.size(), target) << "no check result arrived";
    }

    QList<ValidationIssue> freshCheck() const
    {
        return ValidationIssue::validate(m_model->document(), m_model->currentTrackIndex(), false);
    }

    // Turns the event loop until no background check waits, runs or has a
    // result the model has not taken.
    void settleBackground()
    {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(60'000);
        while (model().backgroundCheckOutstanding() && limit.isActive())
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
        ASSERT_FALSE(model().backgroundCheckOutstanding()) << "a background check never ended";
        QCoreApplication::processEvents();
    }

    int revisions = 0;
    QList<bool> appliedCurrent;
};

TEST_F(LiveValidationTest, AtFullSizeOnlyEditsTheCheckReadsStartOne)
{
    MusicDocument d = test::voicedSong(16, 12'500, 7);
    d.tracks[5].notes[100].velocity = 0; // a silent note, as some files bring
    model().setDocument(d);
    revisions = 0;
    const NoteEvent first = model().document().tracks[0].notes[0];
    const NoteEvent silent = model().document().tracks[5].notes[100];

    model().pendingMixUndoLabel = QStringLiteral("音量");
    for (double volume : {0.9, 0.8, 0.7})
        model().setTrackVolume(volume, 0); // a fader drag
    model().setTrackPan(-0.5, 0);
    model().setSelectedNoteIDs({first.id});
    model().setVelocityOfSelectedNotes(64);
    model().renameTrack(0, QStringLiteral("Lead"));
    model().setTrackColor(QStringLiteral("#336699"), 1);
    model().setCurrentTrackIndex(3); // voiced tracks are sung whichever is current
    EXPECT_EQ(revisions, 0);

    NoteEvent moved = first;
    moved.tick += 240;
    model().updateNotes(0, {moved});
    EXPECT_EQ(revisions, 1);
    // A silent note is something the check reports, and no longer once it sounds.
    model().selectTrack(qsizetype(5));
    model().setSelectedNoteIDs({silent.id});
    model().setVelocityOfSelectedNotes(64);
    EXPECT_EQ(revisions, 2);
}

TEST_F(LiveValidationTest, ASmallSongIsCheckedOnceOnTheNextTurn)
{
    model().setDocument(song({track({note(0, 480), note(480, 480, 62, QString())})}));
    LiveValidation live(model());
    ASSERT_EQ(appliedCurrent, QList<bool>{true}) << "checked as the editor is shown";
    const QUuid shownID = model().liveIssues().first().id;

    // Asking again, from the issue list or the AI channel, checks nothing.
    model().refreshNoteIssues();
    model().requestIssueRefresh();
    EXPECT_EQ(model().liveIssues().first().id, shownID);

    MusicDocument edited = model().document();
    edited.tracks[0].notes[1].lyric = QStringLiteral("り");
    model().setDocument(edited);
    model().renameTrack(0, QStringLiteral("Lead"));
    EXPECT_TRUE(live.isPending());
    EXPECT_FALSE(model().liveIssuesAreCurrent());
    QCoreApplication::processEvents();
    EXPECT_TRUE(model().liveIssuesAreCurrent());
    EXPECT_TRUE(model().liveIssues().isEmpty());
}

TEST_F(LiveValidationTest, ALongSongIsCheckedInTheBackgroundAndItsFixesWaitForTheCurrentCheck)
{
    // Over the size checked on the main thread; a few tracks, so that an
    // edit of one checks only that one again.
    model().setDocument(test::voicedSong(3, 1'600, 7));
    LiveValidation live(model());
    EXPECT_TRUE(appliedCurrent.isEmpty()) << "a long song is not checked on the main thread";
    waitForChecks(1);
    EXPECT_EQ(appliedCurrent.last(), true);
    EXPECT_TRUE(withoutIDs(model().liveIssues()) == withoutIDs(freshCheck()));
    const QList<ValidationIssue> before = model().liveIssues();

    // Two edits in a row: the first one's check may arrive after the second
    // edit; it is shown, but not as current, until the second one's arrives.
    MusicDocument edited = model().document();
    edited.tracks[1].notes[10].lyric = QString();
    model().setDocument(edited);
    QCoreApplication::processEvents();
    edited.tracks[2].notes[20].lyric = QStringLiteral("ka");
    model().setDocument(edited);
    EXPECT_FALSE(model().liveIssuesAreCurrent());
    EXPECT_EQ(model().liveIssues(), before) << "nothing applied while the checks run";
    while (!model().liveIssuesAreCurrent())
        waitForChecks(1);
    EXPECT_EQ(appliedCurrent.last(), true);
    for (qsizetype i = 0; i + 1 < appliedCurrent.size(); ++i)
        EXPECT_TRUE(i == 0 || !appliedCurrent[i]) << "only the last check is of the current song";
    EXPECT_TRUE(withoutIDs(model().liveIssues()) == withoutIDs(freshCheck()));

    // The issue list, the AI channel and the gate take that same check.
    const QUuid shownID = model().liveIssues().first().id;
    const qsizetype applied = appliedCurrent.size();
    model().refreshNoteIssues();
    QCoreApplication::processEvents();
    EXPECT_EQ(model().liveIssues().first().id, shownID);

    // One who cannot wait for the background waits for the current check.
    edited.tracks[0].notes[5].lyric = QString();
    model().setDocument(edited);
    QCoreApplication::processEvents(); // the background check starts
    model().refreshNoteIssues();
    EXPECT_TRUE(model().liveIssuesAreCurrent());
    EXPECT_EQ(model().noteIssues().value(edited.tracks[0].notes[5].id), NoteIssue::EmptyLyric);
    EXPECT_TRUE(withoutIDs(model().liveIssues()) == withoutIDs(freshCheck()));
    const QUuid waitedID = model().liveIssues().first().id;
    QCoreApplication::processEvents();
    EXPECT_EQ(model().liveIssues().first().id, waitedID) << "the waited-for result is not applied twice";
    EXPECT_EQ(appliedCurrent.size(), applied + 2) << "the refresh that found the check shown, and the one that waited";
}

// A check that lands pairs its issues with those it replaces, on its own
// thread: the issue list keeps what it measured without comparing two long
// lists here. Checks that follow each other, as while a note is dragged, are
// each asked with the issues shown before the one ahead of them landed; each
// still pairs with what it replaces.
TEST_F(LiveValidationTest, ALandingCheckPairsItsIssuesWithThoseItReplaces)
{
    model().setDocument(test::voicedSong(3, 1'600, 7));
    LiveValidation live(model());
    waitForChecks(1);

    QList<ValidationIssue> shown = model().liveIssues();
    int landings = 0;
    int paired = 0;
    QObject::connect(m_model.get(), &PianoRollViewModel::propertyChanged, [&](PianoRollViewModel::Property p) {
        if (p != PianoRollViewModel::Property::liveIssues)
            return;
        ++landings;
        const std::vector<int> *positions = model().liveIssuePositionsIn(shown);
        if (positions) {
            ++paired;
            const QList<ValidationIssue> &now = model().liveIssues();
            ASSERT_EQ(positions->size(), size_t(now.size()));
            int kept = 0;
            for (size_t i = 0; i < positions->size(); ++i) {
                if ((*positions)[i] < 0)
                    continue;
                ++kept;
                EXPECT_TRUE(IssueRowsBefore::showAlike(now[qsizetype(i)], shown[(*positions)[i]])) << i;
            }
            EXPECT_GT(kept, now.size() / 2) << "most issues stay";
        }
        shown = model().liveIssues();
    });
    MusicDocument edited = model().document();
    for (int step = 0; step < 4; ++step) {
        edited.tracks[0].notes[10 + step].lyric = QString();
        model().setDocument(edited);
        QCoreApplication::processEvents();
    }
    settleBackground();
    EXPECT_GE(landings, 1);
    EXPECT_EQ(paired, landings) << "every landing was paired off the window's thread";
    // Outside a landing, nothing is told.
    EXPECT_EQ(model().liveIssuePositionsIn(shown), nullptr);
}

TEST_F(LiveValidationTest, ARefreshPutsBackTheChecksOwnMarksAndIssues)
{
    model().setDocument(song({track({note(0, 480), note(480, 480, 62, QString())})}));
    model().refreshNoteIssues();
    const auto marks = model().noteIssues();
    const auto issues = model().liveIssues();
    ASSERT_FALSE(marks.isEmpty());

    // The gate and a failed synthesis add marks of their own until the next
    // refresh; the song is unchanged, so the refresh checks nothing.
    auto gateMarks = marks;
    gateMarks.insert(model().document().tracks[0].notes[0].id, NoteIssue::UnreadableLyric);
    model().setNoteIssues(gateMarks);
    model().setLiveIssues({});
    model().refreshNoteIssues();
    EXPECT_EQ(model().noteIssues(), marks);
    EXPECT_EQ(model().liveIssues(), issues);
}

// The check of an edit may still run in the background when another edit
// is checked here in the same turn (a fix, the AI channel's refresh); its
// result lands after that one and is dropped: the issues shown stay those
// of the song as it is, and their fixes apply.
TEST_F(LiveValidationTest, ABackgroundResultOvertakenByACheckHereIsDropped)
{
    model().setDocument(test::voicedSong(3, 1'600, 7));
    LiveValidation live(model());
    waitForChecks(1);

    MusicDocument edited = model().document();
    edited.tracks[1].notes[10].lyric = QString();
    model().setDocument(edited);
    QCoreApplication::processEvents(); // the background check starts
    ASSERT_TRUE(model().backgroundCheckOutstanding());
    edited.tracks[2].notes[20].lyric = QString();
    model().setDocument(edited);
    model().refreshNoteIssues();
    ASSERT_TRUE(model().liveIssuesAreCurrent());
    const QList<ValidationIssue> shown = model().liveIssues();

    settleBackground();
    EXPECT_TRUE(model().liveIssuesAreCurrent()) << "the older result was shown over the current one";
    EXPECT_EQ(model().liveIssues(), shown);
    const QUuid emptied = edited.tracks[2].notes[20].id;
    const auto fixable = std::find_if(shown.cbegin(), shown.cend(), [&](const ValidationIssue &issue) {
        return issue.noteID == emptied && !issue.suggestions.isEmpty();
    });
    ASSERT_NE(fixable, shown.cend());
    model().applyIssueSuggestion(*fixable, fixable->suggestions.first());
    EXPECT_FALSE(model().document().tracks[2].notes[20].lyric.isEmpty());
}

// The check is written in the language it was asked in, on either thread,
// whatever the interface language says when it runs.
TEST_F(LiveValidationTest, ACheckIsWrittenInTheLanguageOfItsJob)
{
    const MusicDocument checked =
        song({track({note(0, 480), note(480, 480, 62, QString()), note(960, 480, 64, QStringLiteral("la"))})});
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    const QList<ValidationIssue> english = withoutIDs(ValidationIssue::validate(checked, 0, false));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    const QList<ValidationIssue> japanese = withoutIDs(ValidationIssue::validate(checked, 0, false));
    ASSERT_NE(english, japanese);

    LiveValidationWorker worker;
    const LiveValidationWorker::Job job{1, checked, 0, ScoreCheck::voiceRangesOf(checked), AppLanguage::Lang::En,
                                        {}, {}};
    EXPECT_EQ(withoutIDs(worker.runHere(job).issues), english) << "on the calling thread";

    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    LiveValidationWorker::Job background = job;
    background.ticket = 2;
    background.language = AppLanguage::Lang::Ja;
    worker.runInBackground(background);
    const std::optional<LiveValidationWorker::Result> result = worker.waitFor(2);
    ASSERT_TRUE(result);
    EXPECT_EQ(withoutIDs(result->issues), japanese) << "on the background thread";
}

// Another song in the editor: the issues and marks of the song before go at
// once, and the issues list says the song is not checked yet (never "no
// issues") until a check of this song lands; a check of the song before
// that was still under way never shows.
TEST_F(LiveValidationTest, AnotherSongStartsUncheckedAndShowsOnlyItsOwnIssues)
{
    struct Case
    {
        const char *name;
        MusicDocument next;
    };
    const MusicDocument shortSong = song({track({note(0, 480), note(480, 480, 62, QString())})});
    const Case cases[] = {{"a short song", shortSong}, {"a long song", test::voicedSong(3, 1'600, 5)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MusicDocument first = test::voicedSong(3, 1'600, 7);
        first.tracks[1].notes[5].lyric = QString(); // a note the canvas marks
        model().setDocument(first);
        model().resetUndoHistory();
        auto live = std::make_unique<LiveValidation>(model());
        IssueListModel rows(model());
        settleBackground();
        ASSERT_TRUE(model().openSongChecked());
        ASSERT_FALSE(model().liveIssues().isEmpty());
        ASSERT_FALSE(model().noteIssues().isEmpty());

        // An edit of the first song, checked in the background as the
        // second song comes in.
        MusicDocument edited = model().document();
        edited.tracks[0].notes[3].lyric = QString();
        model().setDocument(edited);
        QCoreApplication::processEvents();
        QSet<QUuid> nextNotes;
        for (const MusicTrack &track : c.next.tracks) {
            for (const NoteEvent &n : track.notes)
                nextNotes.insert(n.id);
        }
        // Whether each list of issues shown is of the second song's notes.
        QList<bool> shownOfNext;
        QObject context;
        QObject::connect(&model(), &PianoRollViewModel::propertyChanged, &context,
                         [&](PianoRollViewModel::Property property) {
                             if (property != PianoRollViewModel::Property::liveIssues
                                 || model().liveIssues().isEmpty())
                                 return;
                             const QList<ValidationIssue> &issues = model().liveIssues();
                             shownOfNext.append(std::all_of(issues.cbegin(), issues.cend(), [&](const ValidationIssue &i) {
                                 return !i.noteID || nextNotes.contains(*i.noteID);
                             }));
                         });

        model().setDocument(c.next);
        model().resetUndoHistory();
        EXPECT_TRUE(model().liveIssues().isEmpty());
        EXPECT_TRUE(model().noteIssues().isEmpty());
        EXPECT_FALSE(model().openSongChecked());
        EXPECT_TRUE(model().liveValidationRan()) << "a check has run in this program";
        EXPECT_EQ(rows.summary().statusLabel, QStringLiteral("未検査"));
        EXPECT_EQ(rows.summary().emptyState.form, IssuesSummary::EmptyForm::unchecked);

        QCoreApplication::processEvents(); // the check asked for on the song's arrival
        settleBackground();
        EXPECT_TRUE(model().openSongChecked());
        EXPECT_TRUE(model().liveIssuesAreCurrent());
        EXPECT_TRUE(withoutIDs(model().liveIssues()) == withoutIDs(freshCheck()));
        EXPECT_NE(rows.summary().statusLabel, QStringLiteral("未検査"));
        EXPECT_EQ(rows.rowCount(), model().liveIssues().size());
        EXPECT_FALSE(shownOfNext.isEmpty());
        EXPECT_FALSE(shownOfNext.contains(false)) << "issues of the song before were shown over this one";
    }
}

} // namespace
} // namespace orvel
