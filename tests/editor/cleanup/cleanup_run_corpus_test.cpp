// Every sample score the readers open, cleaned with every switch on and
// every ambiguous pattern fixed automatically: the run must not crash, must
// leave a song NEUTRINO can be handed, and must not claim a fix the score
// check still finds wanting.
#include "editor/cleanup/cleanup_run.h"

#include "editor/editor_fixture.h"
#include "import/zip_import.h"
#include "model/ticks.h"
#include "validation/cleanup_policy_store.h"
#include "validation/validation_helpers.h"
#include "validation/voice_range.h"
#include "support/corpus_samples.h"


#include <gtest/gtest.h>

#include <algorithm>

namespace orvel::test {
namespace {

using Category = ValidationIssue::Category;

// Every label a row of the run can carry, with the errors that row says
// its pass cleared; an empty set claims none the score check can hold it
// to (a rewrite that may leave other faults, a song-wide trim).
const QHash<QString, QSet<Category>> &clearedCategories()
{
    // The keys must match the action texts of the log exactly, including the （自動修正） suffix on
    // pattern fixes. A label absent from here fails the corpus test, so a new kind of log row
    // needs an entry, with an empty set if it promises nothing that can be checked.
    static const QHash<QString, QSet<Category>> table{
        {QStringLiteral("濁点正規化"), {}},
        {QStringLiteral("空白除去"), {}},
        {QStringLiteral("半角カナ→全角"), {}},
        {QStringLiteral("漢字→ひらがな"), {}},
        {QStringLiteral("「を」→「お」"), {}},
        {QStringLiteral("カタカナ→ひらがな"), {}},
        {QStringLiteral("ごく短い音符を削除"), {Category::zeroLength}},
        {QStringLiteral("コード→単旋律化"), {Category::chordAtSameTick}},
        {QStringLiteral("タイ/スラー二重解消"), {}},
        {QStringLiteral("冒頭空小節切り詰め"), {}},
        {QStringLiteral("UTAU 残骸除去"), {Category::utauResidue}},
        {QStringLiteral("読み仮名を採用"), {Category::symbols}},
        {QStringLiteral("記号除去"), {Category::symbols}},
        {QStringLiteral("絵文字/制御文字"), {Category::emojiControl}},
        {QStringLiteral("古い仮名→今の仮名"), {Category::unreadableKana}},
        {QStringLiteral("単独「ー」→前母音"), {Category::standaloneSpecial}},
        {QStringLiteral("単独「っ」統合"), {Category::standaloneSpecial}},
        {QStringLiteral("単独小書き統合"), {Category::standaloneSpecial}},
        {QStringLiteral("多音節→分割"), {Category::multiSyllable}},
        {QStringLiteral("ごく短い音符をまとめる"), {Category::zeroLength}},
        {QStringLiteral("音符の重なりを整える"), {Category::noteOverlap}},
        {QStringLiteral("テンポ重複解消"), {Category::tempoIssue}},
        {QStringLiteral("拍子重複解消"), {Category::timeSigIssue}},
        {QStringLiteral("「あゃ」のように、小さい「ゃゅょ」がつながらない字の後に在る（自動修正）"),
         {Category::invalidYouon}},
        {QStringLiteral("タイでつないだ後ろの音符に、前と同じ歌詞が入っている（自動修正）"), {Category::tieLyricDup}},
        {QStringLiteral("強さ 0 の音符（ゴーストノート）（自動修正）"), {Category::ghostVelocity}},
    };
    return table;
}

// Prepares the model, the voice range and a policy store in which every ambiguous pattern is fixed
// without asking, so that the corpus run exercises all the automatic fixes.
class CleanupRunCorpusTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the language, the settings and the model used below
        // build on it; TearDown undoes things in the reverse order.
        EditorFixture::SetUp();
        useJapanese();
        VoiceRange::configure(QString(), QString());
        m_policies = std::make_unique<CleanupPolicyStore>(m_settings);
        for (const AmbiguousPattern pattern : allAmbiguousPatterns())
            m_policies->set(CleanupDecision::autoFix, pattern);
    }
    void TearDown() override
    {
        // The voice range is configured through static calls, so it is reset here to keep it from
        // reaching other tests.
        VoiceRange::resetForTesting();
        EditorFixture::TearDown();
    }

    std::unique_ptr<CleanupPolicyStore> m_policies;
};

// Compares the cleaned song with the imported one. The ASSERT checks leave only this function, so
// a bad note ends the checks for this sample while the caller goes on to the next.
void expectSoundSong(const MusicDocument &before, const MusicDocument &after, const QString &path)
{
    // Notes are matched by id across all tracks, because a clean-up can move, split or remove them
    // and positions in the lists would no longer correspond.
    QHash<QUuid, NoteEvent> original;
    for (const MusicTrack &track : before.tracks) {
        for (const NoteEvent &note : track.notes)
            original.insert(note.id, note);
    }
    for (const MusicTrack &track : after.tracks) {
        // Only ticks are compared, so notes that start together may come in either order.
        EXPECT_TRUE(std::is_sorted(track.notes.cbegin(), track.notes.cend(),
                                   [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; }))
            << path.toStdString();
        for (const NoteEvent &note : track.notes) {
            ASSERT_GE(note.tick, 0) << path.toStdString();
            ASSERT_LE(note.tick, tickCeiling) << path.toStdString();
            const auto was = original.constFind(note.id);
            // A note the run left untouched may keep a zero length from the source file. A new or
            // altered note must last at least one tick.
            if (was == original.cend() || *was != note)
                ASSERT_GE(note.duration, 1) << path.toStdString() << " " << note.lyric.toStdString();
        }
    }
    for (const TempoEvent &event : after.tempoMap)
        EXPECT_TRUE(event.tick >= 0 && event.tick <= tickCeiling) << path.toStdString();
    for (const TimeSignatureEvent &event : after.timeSignatures)
        EXPECT_TRUE(event.tick >= 0 && event.tick <= tickCeiling) << path.toStdString();
}

// Validates the cleaned song again and holds each log row to its promise: none of the error
// categories listed for its label may remain on the note it names, or on the song for a song-wide
// action.
void expectClaimsHold(const CleanupReport &report, const MusicDocument &song, const QString &path)
{
    const QList<ValidationIssue> issues = ValidationIssue::validate(song, 0, false);
    // Both containers hold pointers into issues, which stays const and in scope for as long as
    // they are used.
    QHash<QUuid, QList<const ValidationIssue *>> byNote;
    QList<const ValidationIssue *> songWide;
    for (const ValidationIssue &issue : issues) {
        // Warnings and milder findings may remain; a row is contradicted by errors alone.
        if (issue.severity != ValidationIssue::Severity::error)
            continue;
        // An issue without a note id concerns the song as a whole and can only be matched with
        // song-wide rows.
        if (issue.noteID)
            byNote[*issue.noteID].append(&issue);
        else
            songWide.append(&issue);
    }
    const QSet<QString> &wholeSongActions = ValidationHelpers::songWideLogActions();
    for (const ConversionLogEntry &row : report.entries) {
        const auto known = clearedCategories().constFind(row.action);
        if (known == clearedCategories().cend()) {
            // This failure is not fatal: the row is skipped and the remaining rows are still
            // checked.
            ADD_FAILURE() << path.toStdString() << ": the run recorded 「" << row.action.toStdString()
                          << "」, which the table of labels does not know";
            continue;
        }
        const QSet<Category> &cleared = *known;
        // A song-wide row is checked against every song-wide error, whichever note or track it
        // carries. A note with no errors left yields an empty list, so the loop below does
        // nothing.
        const QList<const ValidationIssue *> &found =
            wholeSongActions.contains(row.action) ? songWide : byNote.value(row.noteID);
        for (const ValidationIssue *issue : found) {
            EXPECT_FALSE(cleared.contains(issue->category))
                << path.toStdString() << ": " << row.action.toStdString() << " 「" << row.before.toStdString()
                << "」→「" << row.after.toStdString() << "」 still has " << issue->message.toStdString();
        }
    }
}

TEST_F(CleanupRunCorpusTest, EverySampleCleansToASoundSong)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    // The samples may be absent on a machine, in which case the test is skipped and does not fail.
    if (!QDir(root).exists())
        GTEST_SKIP() << "no sample corpus";
    CleanupOptions everything;
    // This switch is set by hand on top of the default options.
    everything.standaloneSokuon = true;
    int cleaned = 0;
    for (const QString &path : test::corpusSampleFiles(root)) {
        const ScoreImportResult result = ZipImport::importScore(path);
        // Samples the importer cannot open are passed over and not counted as cleaned.
        if (!result.ok())
            continue;
        // The imported document is kept beside the model's, because expectSoundSong needs the
        // state before the run for its comparison.
        model().setDocument(*result.document);
        const CleanupReport report = runCleanup(model(), everything, {}, *m_policies);
        expectSoundSong(*result.document, model().document(), path);
        expectClaimsHold(report, model().document(), path);
        ++cleaned;
    }
    RecordProperty("cleaned", cleaned);
    // Without this check the test would pass with nothing tested if no sample could be imported.
    EXPECT_GT(cleaned, 0);
}

} // namespace
} // namespace orvel::test
