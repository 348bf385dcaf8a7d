// Notes with several sung syllables become one note per syllable; protected
// notes stay whole and the import notices follow the split.
#include "validation/cleanup/cleanup_fixture.h"
#include "validation/cleanup/multi_syllable_pass.h"

#include "model/song_import_notices.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

using SyllablePass = MultiSyllablePass;

// Splits songs built by the fixture helpers and compares ticks, lengths, ids and notices of the
// resulting notes.
class MultiSyllablePassTest : public CleanupFixture {};

TEST_F(MultiSyllablePassTest, SakuraSplitsIntoThreeWithTheRemainderAndTheFlagsOnTheLastPart)
{
    // 1000 ticks over three syllables give 333 each with 1 left over, which the last part takes:
    // 960, 1293 and 1626, ending at 1960 where the next note starts. The spaces around the lyric
    // are gone from the parts and from the row.
    NoteEvent sakura = note(960, 1000, " さくら ", 67);
    sakura.velocity = 90;
    sakura.slurToNext = true;
    sakura.hasBreathAfter = true;
    // These phonemes differ from the lyric, so they do not protect the note as phonemes equal to
    // the lyric would. They describe the whole word and are therefore dropped from every part.
    sakura.sourcePhonemes = u8("s a k u r a");
    const NoteEvent before = note(0, 960, "あ");
    const NoteEvent afterNote = note(1960, 480, "か");
    const auto [result, report] = after(&SyllablePass::multiSyllablePass, song({track({before, sakura, afterNote})}));

    const NoteList &notes = result.tracks[0].notes;
    ASSERT_EQ(notes.size(), 5);
    EXPECT_EQ(notes[0], before);
    EXPECT_EQ(notes[4], afterNote);
    const struct {
        int64_t tick, duration;
        const char *lyric;
    } parts[] = {{960, 333, "さ"}, {1293, 333, "く"}, {1626, 334, "ら"}};
    for (int i = 0; i < 3; ++i) {
        const NoteEvent &part = notes[1 + i];
        EXPECT_EQ(part.tick, parts[i].tick);
        EXPECT_EQ(part.duration, parts[i].duration);
        EXPECT_EQ(part.lyric, u8(parts[i].lyric));
        EXPECT_EQ(part.pitch, 67);
        EXPECT_EQ(part.velocity, 90);
        // Slur and breath belong to the end of the sung word, so they move to the last part and
        // the earlier parts are cleared.
        EXPECT_EQ(part.slurToNext, i == 2);
        EXPECT_EQ(part.hasBreathAfter, i == 2);
        EXPECT_FALSE(part.sourcePhonemes.has_value());
    }
    // The first part keeps the id, so whatever refers to the original note still finds one; the
    // others need ids of their own.
    EXPECT_EQ(notes[1].id, sakura.id);
    EXPECT_NE(notes[2].id, sakura.id);
    EXPECT_NE(notes[2].id, notes[3].id);
    EXPECT_EQ(rowTexts(report), QStringList{u8("多音節→分割: さくら → さ／く／ら")});
    EXPECT_EQ(report.entries[0].noteID, sakura.id);
    EXPECT_EQ(report.entries[0].tick, 960);
    // The category counts split notes, not the parts they became.
    EXPECT_EQ(report.byCategory.value(u8("多音節→分割")), 1);
}

TEST_F(MultiSyllablePassTest, ATwoTickNoteOfThreeSyllablesGetsOneTickPerPart)
{
    // 2 / 3 is 0 in whole ticks, so each part gets the minimum of one: 100, 101 and 102. The last
    // part ends at 103, one tick after the original note did.
    const auto [result, report] = after(&SyllablePass::multiSyllablePass, song({track({note(100, 2, "さくら")})}));
    const NoteList &notes = result.tracks[0].notes;
    ASSERT_EQ(notes.size(), 3);
    EXPECT_EQ(notes[2].tick, 102);
    EXPECT_EQ(notes[2].duration, 1);
}

TEST_F(MultiSyllablePassTest, OnlyKanaOfTwoOrMoreSyllablesSplit)
{
    // A count of 1 means the note was not split. あい, かん, きょう, かー and っか are each one sung syllable
    // despite their several kana, and a single letter, digit, sign or kanji keeps the whole lyric
    // together.
    const struct {
        const char *lyric;
        int parts;
    } cases[] = {{"あい", 1}, {"かん", 1}, {"きょう", 1}, {"かー", 1}, {"っか", 1}, {"ゆめ", 2}, {"さくら", 3},
                 {"さくらa", 1}, {"さくら1", 1}, {"さくら！", 1}, {"", 1}, {"  ", 1}, {"桜", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(after(&SyllablePass::multiSyllablePass, songOfLyric(u8(c.lyric))).first.tracks[0].notes.size(), c.parts)
            << c.lyric;
}

TEST_F(MultiSyllablePassTest, ProtectedNotesStayWhole)
{
    NoteEvent phonemes = note(0, 480, "さくら");
    phonemes.sourcePhonemes = phonemes.lyric;
    const NoteEvent kept = note(480, 480, "さくら");
    const NoteEvent twoLyrics = note(960, 480, "さくら");
    const NoteEvent elision = note(1440, 480, "さくら");
    // Five reasons to stay whole in one song: phonemes equal to the lyric, an id in keepWhole, two
    // kinds of import notice, and a muted track.
    MusicDocument input = song({track({phonemes, kept, twoLyrics, elision}), track({note(0, 480, "さくら")}, "", true)});
    for (const auto &[key, id] : {std::pair{"twoLyricsOnOneNote", twoLyrics.id}, std::pair{"elision", elision.id}}) {
        // The fermata kind serves as a filled-in base and just its key is replaced. A fermata
        // itself does not stop a split, as the next test shows, so it is the key that protects the
        // note.
        ImportNoticeKind kind = ImportNoticeKind::fermata();
        kind.key = QString::fromLatin1(key);
        addImportNotice(input, kind, 0, id, 0, std::nullopt, 1, {});
    }
    sealImportNotices(input);
    CleanupReport report;
    // keepWhole has to be filled before the pass runs, which is why the pass is called directly on
    // a report made here instead of through after().
    report.keepWhole.insert(kept.id);
    MusicDocument result = input;
    SyllablePass::multiSyllablePass(result, report);
    EXPECT_EQ(trackNotes(result), trackNotes(input));
    EXPECT_TRUE(report.entries.isEmpty());
}

TEST_F(MultiSyllablePassTest, FeatureNoticesExtendToTheNewParts)
{
    const NoteEvent sakura = note(960, 1000, "さくら");
    MusicDocument input = song({track({sakura})});
    // The notice starts with one place, a count of 2 and the katakana text サクラ.
    addImportNotice(input, ImportNoticeKind::fermata(), 0, sakura.id, 960, u8("サクラ"), 2, {});
    sealImportNotices(input);
    const auto [result, report] = after(&SyllablePass::multiSyllablePass, input);
    const ImportNotice &notice = result.importNotices[0];
    ASSERT_EQ(notice.places.size(), 3);
    // The count grows with the places: 2 for the one note becomes 2 × 3 = 6 for its three parts.
    EXPECT_EQ(notice.count, 6);
    EXPECT_EQ(notice.places[1].noteID, result.tracks[0].notes[1].id);
    // A new place quotes the lyric of its own part, not the サクラ of the original notice.
    EXPECT_EQ(notice.places[2].text, u8("ら"));
    EXPECT_EQ(notice.places[2].tick, 1626);
    // The seal map must gain the new note ids as well, here the second part under the id of its
    // track.
    EXPECT_EQ(notice.sealed.value(result.tracks[0].notes[2].id).trackID, result.tracks[0].id);
}

} // namespace
} // namespace orvel::test
