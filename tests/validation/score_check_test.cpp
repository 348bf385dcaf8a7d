// The score check that keeps the issues of unchanged tracks: after any edit
// it gives what a fresh check of the edited song gives, it checks again only
// the tracks an edit touched, and it tells which edits a check can see.
#include "validation/validation_song_fixture.h"

#include "import/zip_import.h"
#include "model/import_notice_kind.h"
#include "model/song_import_notices.h"
#include "validation/score_check.h"
#include "support/corpus_samples.h"


#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace orvel::test {
namespace {

// Issue ids are drawn afresh by every check; everything else must agree.
QList<ValidationIssue> withoutIDs(QList<ValidationIssue> issues)
{
    for (ValidationIssue &issue : issues)
        issue.id = QUuid();
    return issues;
}

// Four tracks with a little of everything the rules look at: chords,
// overlaps, short rests, odd lengths, empty and unreadable lyrics, a
// velocity of 0, a slur onto the same syllable, notes out of range, an
// import notice about two notes, and a second tempo and time signature.
MusicDocument mixedSong()
{
    static const char *const lyrics[] = {"か", "きゃ", "っ", "ー", "さくら", "ン", "ka", "", "あ!", "ゆめ", "ら", "ら"};
    static const int64_t lengths[] = {480, 240, 29, 720, 160, 44};
    static const int64_t gaps[] = {0, 0, 3, 40, 0, 240, 0};
    MusicDocument d;
    d.tracks.clear();
    for (int t = 0; t < 4; ++t) {
        MusicTrack track;
        track.characterName = t == 1 ? QString() : QStringLiteral("NAKUMO");
        int64_t tick = 0;
        for (int i = 0; i < 60; ++i) {
            NoteEvent n = note(tick, lengths[(i + t) % 6], lyrics[(i * 5 + t) % 12], 30 + (i * 7 + t) % 70);
            n.velocity = i % 23 == 5 ? 0 : 100;
            n.slurToNext = i % 17 == 3;
            track.notes.append(n);
            if (i % 13 != 12) // every 13th note starts a chord with the next
                tick += n.duration + gaps[(i + t) % 7];
        }
        d.tracks.append(track);
    }
    d.tempoMap.append(TempoEvent{9600, 150});
    d.timeSignatures.append(TimeSignatureEvent{7680, 3, 4});
    ImportNoticeKind kind;
    kind.key = QStringLiteral("testKind");
    kind.severity = ValidationIssue::Severity::warning;
    kind.message = u8("直した所が %d か所あります");
    kind.buttons = {u8("このまま")};
    for (int i : {4, 9})
        addImportNotice(d, kind, 2, d.tracks[2].notes[i].id, d.tracks[2].notes[i].tick, u8("あ"), 1, {{}});
    sealImportNotices(d);
    return d;
}

class ScoreCheckTest : public ValidationFixture {
  protected:
    // Runs the kept check and a fresh one and expects the same issues.
    void expectAsFresh(const MusicDocument &d, qsizetype current, const std::string &step)
    {
        const QList<ValidationIssue> kept = check.run(d, current, false);
        const QList<ValidationIssue> fresh = ValidationIssue::validate(d, current, false);
        ASSERT_EQ(kept.size(), fresh.size()) << step;
        EXPECT_TRUE(withoutIDs(kept) == withoutIDs(fresh)) << step;
    }

    ScoreCheck check;
};

TEST_F(ScoreCheckTest, AfterEveryEditTheKeptCheckEqualsAFreshOne)
{
    struct Edit {
        const char *name;
        std::function<void(MusicDocument &, qsizetype &)> apply;
        qsizetype checked; // tracks checked afresh; -1: not counted
    };
    const Edit edits[] = {
        {"move a note", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[10].tick += 120; }, 1},
        {"move a note onto a chord", [](MusicDocument &d, qsizetype &) { d.tracks[3].notes[20].tick = d.tracks[3].notes[21].tick; }, 1},
        {"change a lyric", [](MusicDocument &d, qsizetype &) { d.tracks[1].notes[3].lyric = u8("ゃ"); }, 1},
        {"empty a lyric", [](MusicDocument &d, qsizetype &) { d.tracks[2].notes[5].lyric.clear(); }, 1},
        {"delete a note an import notice names", [](MusicDocument &d, qsizetype &) { d.tracks[2].notes.removeAt(4); }, 1},
        {"add a note", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes.append(note(200000, 480, "な", 130)); }, 1},
        {"transpose out of range", [](MusicDocument &d, qsizetype &) { d.tracks[3].notes[0].pitch = 12; }, 1},
        {"silence a note", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[7].velocity = 0; }, 1},
        {"slur a note", [](MusicDocument &d, qsizetype &) { d.tracks[3].notes[10].slurToNext = true; }, 1},
        {"breath after a note", [](MusicDocument &d, qsizetype &) { d.tracks[3].notes[11].hasBreathAfter = true; }, 1},
        {"mute a track", [](MusicDocument &d, qsizetype &) { d.tracks[0].isMuted = true; }, 0},
        {"unmute it", [](MusicDocument &d, qsizetype &) { d.tracks[0].isMuted = false; }, 1},
        // The unvoiced track stops being softened once it has a voice.
        {"give a track a voice", [](MusicDocument &d, qsizetype &) { d.tracks[1].characterName = QStringLiteral("NAKUMO"); }, 1},
        {"take the voices away", [](MusicDocument &d, qsizetype &) {
             for (MusicTrack &t : d.tracks)
                 t.characterName.clear();
         }, -1},
        // Without voices the current track stands in for the sung tracks.
        {"choose another track", [](MusicDocument &, qsizetype &current) { current = 2; }, -1},
        {"solo a track", [](MusicDocument &d, qsizetype &) { d.tracks[3].isSolo = true; }, -1},
        {"voices back", [](MusicDocument &d, qsizetype &) {
             for (MusicTrack &t : d.tracks)
                 t.characterName = QStringLiteral("NAKUMO");
         }, -1},
        {"change the second tempo", [](MusicDocument &d, qsizetype &) { d.tempoMap[1].bpm = 40; }, 4},
        {"change the second signature", [](MusicDocument &d, qsizetype &) { d.timeSignatures[1].numerator = 5; }, 4},
        {"retire the import notice", [](MusicDocument &d, qsizetype &) { d.importNotices.clear(); }, 4},
        {"add a track", [](MusicDocument &d, qsizetype &) { d.tracks.append(track({note(0, 480, "あ")}, "NAKUMO")); }, 1},
        {"move the first track last", [](MusicDocument &d, qsizetype &) { d.tracks.move(0, d.tracks.size() - 1); }, -1},
        {"delete a track", [](MusicDocument &d, qsizetype &) { d.tracks.removeAt(1); }, -1},
        {"rename and recolour a track", [](MusicDocument &d, qsizetype &) {
             d.tracks[0].name = QStringLiteral("Lead");
             d.tracks[0].colorHex = QStringLiteral("#112233");
             d.tracks[0].volume = 0.5;
         }, 0},
    };
    MusicDocument d = mixedSong();
    qsizetype current = 0;
    expectAsFresh(d, current, "first check");
    EXPECT_EQ(check.tracksCheckedLastRun(), 4);
    for (const Edit &edit : edits) {
        edit.apply(d, current);
        expectAsFresh(d, current, edit.name);
        if (edit.checked >= 0)
            EXPECT_EQ(check.tracksCheckedLastRun(), edit.checked) << edit.name;
    }
}

TEST_F(ScoreCheckTest, VoiceRangesHandedInDecideTheRangeChecks)
{
    MusicDocument d = mixedSong();
    ScoreCheck::VoiceRanges ranges = ScoreCheck::voiceRangesOf(d);
    ASSERT_TRUE(ranges.contains(QStringLiteral("NAKUMO")));
    EXPECT_TRUE(withoutIDs(check.run(d, 0, false, &ranges)) == withoutIDs(ValidationIssue::validate(d, 0, false)));

    // A narrower range: the voiced tracks are checked again, the unvoiced one kept.
    ranges[QStringLiteral("NAKUMO")] = VoiceRange::Range{60, 64, QStringLiteral("NAKUMO"), true};
    const QList<ValidationIssue> narrow = check.run(d, 0, false, &ranges);
    EXPECT_EQ(check.tracksCheckedLastRun(), 3);
    const auto outOfRange = ofCategory(narrow, ValidationIssue::Category::outOfRange);
    ASSERT_FALSE(outOfRange.isEmpty());
    EXPECT_TRUE(outOfRange.first().message.contains(u8("C4〜E4"))) << outOfRange.first().message.toStdString();
}

TEST_F(ScoreCheckTest, OnlyWhatTheRulesReadMakesTwoSongsCheckDifferently)
{
    struct Change {
        const char *name;
        std::function<void(MusicDocument &, qsizetype &)> apply;
        bool readsSame;
    };
    const Change changes[] = {
        {"velocity 100 to 64", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].velocity = 64; }, true},
        {"velocity to 0", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].velocity = 0; }, false},
        {"track name", [](MusicDocument &d, qsizetype &) { d.tracks[0].name = QStringLiteral("Lead"); }, true},
        {"colour", [](MusicDocument &d, qsizetype &) { d.tracks[0].colorHex = QStringLiteral("#112233"); }, true},
        {"volume and pan", [](MusicDocument &d, qsizetype &) {
             d.tracks[0].volume = 0.3;
             d.tracks[0].pan = -1;
         }, true},
        {"solo while a track has a voice", [](MusicDocument &d, qsizetype &) { d.tracks[0].isSolo = true; }, true},
        {"current track while a track has a voice", [](MusicDocument &, qsizetype &current) { current = 1; }, true},
        {"key signature", [](MusicDocument &d, qsizetype &) { d.keySignatures[0].fifths = 3; }, true},
        {"title", [](MusicDocument &d, qsizetype &) { d.title = QStringLiteral("Other"); }, true},
        {"lyric", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].lyric = u8("ら"); }, false},
        {"slur", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].slurToNext = true; }, false},
        {"breath", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].hasBreathAfter = true; }, false},
        {"source phonemes", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].sourcePhonemes = u8("k a"); }, false},
        {"note id", [](MusicDocument &d, qsizetype &) { d.tracks[0].notes[0].id = QUuid::createUuid(); }, false},
        {"second tempo", [](MusicDocument &d, qsizetype &) { d.tempoMap.append(TempoEvent{1920, 90}); }, false},
        {"second signature's denominator", [](MusicDocument &d, qsizetype &) {
             d.timeSignatures.append(TimeSignatureEvent{1920, 4, 8});
         }, false},
        {"mute", [](MusicDocument &d, qsizetype &) { d.tracks[1].isMuted = true; }, false},
        {"voice", [](MusicDocument &d, qsizetype &) { d.tracks[0].characterName = QStringLiteral("OTHER"); }, false},
    };
    // The second track's empty lyric is an error only while that track is sung.
    const MusicDocument base = song({track({note(0, 480, "あ"), note(480, 480, "い")}, "NAKUMO"),
                                     track({note(0, 480, "う"), note(480, 480, "")})});
    for (const Change &change : changes) {
        MusicDocument changed = base;
        qsizetype current = 0;
        change.apply(changed, current);
        EXPECT_EQ(ScoreCheck::readsSame(base, 0, changed, current), change.readsSame) << change.name;
        // What the check does not read cannot change what it finds.
        if (change.readsSame)
            EXPECT_TRUE(withoutIDs(ValidationIssue::validate(base, 0, false))
                        == withoutIDs(ValidationIssue::validate(changed, current, false)))
                << change.name;
    }

    // Without a voiced track the current track and solo choose who sings.
    MusicDocument unvoiced = base;
    unvoiced.tracks[0].characterName.clear();
    ASSERT_TRUE(ScoreCheck::readsCurrentTrack(unvoiced));
    EXPECT_FALSE(ScoreCheck::readsCurrentTrack(base));
    EXPECT_FALSE(ScoreCheck::readsSame(unvoiced, 0, unvoiced, 1));
    MusicDocument soloed = unvoiced;
    soloed.tracks[1].isSolo = true;
    EXPECT_FALSE(ScoreCheck::readsSame(unvoiced, 0, soloed, 0));
    EXPECT_FALSE(withoutIDs(ValidationIssue::validate(unvoiced, 0, false))
                 == withoutIDs(ValidationIssue::validate(soloed, 0, false)));
}

// At the track limit a fix that would add a track is not offered (the
// applier would refuse it) and the issue says why; a muted track of the
// fix's name takes the notes, so then the fix stays. Other fixes stay.
TEST_F(ScoreCheckTest, FixesThatWouldPassTheTrackLimitAreNotOffered)
{
    const QString accompaniment = u8("伴奏（和音から移した音）");
    const QString reason = u8("曲のトラックは 1000 本までのため、音を新しいトラックへ移す直し方は出していません"
                              "（トラックを減らすと出ます）。");
    // A chord asking which note to sing, one singing its lyric, and one of
    // a single pitch whose fix removes notes.
    const MusicTrack chords = track({note(0, 480, "あ", 60), note(0, 480, "い", 67), note(960, 480, "う", 60),
                                     note(960, 480, "", 64), note(1920, 480, "え", 60), note(1920, 480, "え", 60)},
                                    "NAKUMO");
    struct Case {
        const char *name;
        qsizetype tracks;
        QString lastTrackName; // the last track is muted
        bool movesOffered;
    };
    const qsizetype max = MusicDocument::kMaxTracks;
    const Case cases[] = {
        {"room for one more", max - 1, {}, true},
        {"at the limit", max, {}, false},
        {"at the limit, a muted track of the name", max, accompaniment, true},
        {"at the limit, a muted track of another name", max, u8("ハモリ"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MusicDocument d = song({chords});
        d.tracks += QList<MusicTrack>(c.tracks - 1, MusicTrack{});
        d.tracks.last().name = c.lastTrackName;
        d.tracks.last().isMuted = !c.lastTrackName.isEmpty();
        // An import notice of another category whose second fix moves a note
        // to a track of its own, as the MIDI reader's melody split does.
        ImportNoticeKind split;
        split.key = QStringLiteral("testSplit");
        split.category = ValidationIssue::Category::noteOverlap;
        split.message = u8("旋律が2本あります");
        split.buttons = {u8("このまま"), u8("分ける")};
        const QUuid moved = d.tracks[0].notes[1].id;
        addImportNotice(d, split, 0, moved, 0, std::nullopt, 1,
                        {{SuggestionAction::keepAsIs()}, {SuggestionAction::moveNotesToNewTrack({moved}, accompaniment)}});
        sealImportNotices(d);
        expectAsFresh(d, 0, c.name);
        const QList<ValidationIssue> all = check.run(d, 0, false);
        const auto notice = std::find_if(all.cbegin(), all.cend(), [](const ValidationIssue &i) { return i.noticeID.has_value(); });
        ASSERT_NE(notice, all.cend());
        ASSERT_EQ(notice->suggestions.size(), c.movesOffered ? 2 : 1);
        EXPECT_EQ(notice->suggestions.first().action.kind(), SuggestionAction::Kind::keepAsIs);
        EXPECT_EQ(notice->detail.value_or(QString()).endsWith(reason), !c.movesOffered);
        const QList<ValidationIssue> issues = ofCategory(all, ValidationIssue::Category::chordAtSameTick);
        ASSERT_EQ(issues.size(), 3);
        for (const ValidationIssue &issue : issues) {
            const bool removes = issue.tick == 1920;
            qsizetype moves = 0;
            for (const ValidationIssue::Suggestion &fix : issue.suggestions)
                moves += fix.action.kind() == SuggestionAction::Kind::moveNotesToNewTrack;
            EXPECT_EQ(moves, removes ? 0 : c.movesOffered ? (issue.tick == 0 ? 2 : 1) : 0) << issue.tick;
            EXPECT_EQ(issue.suggestions.isEmpty(), !removes && !c.movesOffered) << issue.tick;
            EXPECT_EQ(issue.detail.value_or(QString()).endsWith(QLatin1Char('\n') + reason), !removes && !c.movesOffered)
                << issue.tick;
        }
        // The issue that reads differently keeps one id of its own from check to check.
        EXPECT_EQ(issues.first().id, ofCategory(check.run(d, 0, false), ValidationIssue::Category::chordAtSameTick).first().id);
    }

    // So renaming a muted track is an edit the check must see, as renaming
    // any other is not.
    MusicDocument full = song({chords});
    full.tracks += QList<MusicTrack>(max - 1, MusicTrack{});
    full.tracks.last().isMuted = true;
    MusicDocument renamed = full;
    renamed.tracks.last().name = accompaniment;
    EXPECT_FALSE(ScoreCheck::readsSame(full, 0, renamed, 0));
    renamed = full;
    renamed.tracks.first().name = accompaniment;
    EXPECT_TRUE(ScoreCheck::readsSame(full, 0, renamed, 0));
}

TEST_F(ScoreCheckTest, SampleSongsKeptAcrossEditsCheckAsFresh)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "no sample corpus";
    int songs = 0;
    for (const QString &path : test::corpusSampleFiles(root)) {
        const ScoreImportResult result = ZipImport::importScore(path);
        if (!result.ok())
            continue;
        MusicDocument d = *result.document;
        qsizetype notes = 0;
        for (const MusicTrack &t : d.tracks)
            notes += t.notes.size();
        // The longest samples take long to check in a sanitized build and add nothing new.
        if (notes == 0 || notes > 6000)
            continue;
        ++songs;
        ScoreCheck kept;
        const std::string name = QDir(root).relativeFilePath(path).toStdString();
        const auto expectAsFreshCheck = [&](const std::string &step) {
            EXPECT_TRUE(withoutIDs(kept.run(d, 0, false)) == withoutIDs(ValidationIssue::validate(d, 0, false)))
                << name << ": " << step;
        };
        expectAsFreshCheck("as imported");
        MusicTrack &first = d.tracks.first();
        if (!first.notes.isEmpty()) {
            first.notes[first.notes.size() / 2].tick += 1;
            expectAsFreshCheck("a note moved");
            first.notes.removeAt(0);
            expectAsFreshCheck("a note deleted");
        }
        MusicTrack &last = d.tracks.last();
        if (!last.notes.isEmpty()) {
            last.notes[last.notes.size() - 1].lyric = u8("ゃ");
            expectAsFreshCheck("a lyric changed");
        }
        d.tracks.first().isMuted = !d.tracks.first().isMuted;
        expectAsFreshCheck("the first track muted or unmuted");
    }
    EXPECT_GT(songs, 0);
}

} // namespace
} // namespace orvel::test
