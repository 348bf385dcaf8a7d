/*
 * Checks how notes read from other formats are made ready for a song. A lyric is classified by its
 * source format as text, continuation, breath, silence or phonemes, and normalising sorts the
 * notes by tick and folds the special ones away. The appending form must give the same notes
 * behind those a track already holds. Further tests cover the comparison form of lyrics, mute
 * flags worked out across tracks, and placeholder track names.
 */
#include "model/imported_notes.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Length, pitch and velocity are fixed, so the test notes differ only in tick and lyric.
NoteEvent noteAt(int64_t tick, const QString &lyric)
{
    return NoteEvent(tick, 240, 60, 100, lyric);
}

QStringList lyricsOf(const QList<NoteEvent> &notes)
{
    QStringList lyrics;
    for (const NoteEvent &note : notes)
        lyrics.append(note.lyric);
    return lyrics;
}

} // namespace

// The same text can mean different things by format: "br" is a breath in svp but plain text in
// vpr, and "-" continues a note in svp and vsqx but is text in ppsf. For ust and ustx, outer
// spaces don't hinder a match, yet text that matches nothing keeps them. In svp, case matters, so
// "BR" is text, and a leading apostrophe is dropped from "'ah".
TEST(ImportedNotesTest, ClassifiesLyricsByTheirFormat)
{
    using S = ImportedNoteSource;
    struct Case { const char *lyric; S source; ImportedLyric expected; };
    const Case cases[] = {
        {"+", S::ust, ImportedLyric::continuation()},
        {" +~", S::ustx, ImportedLyric::continuation()},
        {" 息 ", S::ust, ImportedLyric::breath()},
        {"Breath", S::ustx, ImportedLyric::breath()},
        {" あ ", S::ust, ImportedLyric::text(QStringLiteral(" あ "))},
        {"-", S::svp, ImportedLyric::continuation()},
        {"br", S::svp, ImportedLyric::breath()},
        {"BR", S::svp, ImportedLyric::text(QStringLiteral("BR"))},
        {"sil", S::svp, ImportedLyric::silence()},
        {".k a", S::svp, ImportedLyric::phonemes(QStringLiteral(".k a"))},
        {".", S::svp, ImportedLyric::text(QStringLiteral("."))},
        {"'''", S::svp, ImportedLyric::text(QStringLiteral("'''"))},
        {"'ah", S::svp, ImportedLyric::text(QStringLiteral("ah"))},
        {"-", S::vsqx, ImportedLyric::continuation()},
        {"br", S::vpr, ImportedLyric::text(QStringLiteral("br"))},
        {"+", S::midi, ImportedLyric::text(QStringLiteral("+"))},
        {" 息", S::musicXML, ImportedLyric::text(QStringLiteral(" 息"))},
        {"-", S::ppsf, ImportedLyric::text(QStringLiteral("-"))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(classifyImportedLyric(QString::fromUtf8(c.lyric), c.source), c.expected)
            << c.lyric << " from " << static_cast<int>(c.source);
}

TEST(ImportedNotesTest, NormalisationSortsStablyAndFoldsSpecialLyrics)
{
    const QList<NoteEvent> ust = {noteAt(480, QStringLiteral("+")), noteAt(0, QStringLiteral("あ")),
                                  noteAt(480, QStringLiteral("い")), noteAt(960, QStringLiteral(" 息 ")),
                                  noteAt(1200, QStringLiteral("う"))};
    // Sorting brings あ to the front. The "+" and い share tick 480 and keep their given order. The
    // "+" becomes ー, and the breath at 960 disappears and marks い, the note before it, so five
    // notes become four.
    const QList<NoteEvent> result = normalizeImportedNotes(ust, ImportedNoteSource::ust);
    EXPECT_EQ(lyricsOf(result), QStringList({QStringLiteral("あ"), QStringLiteral("ー"), QStringLiteral("い"),
                                             QStringLiteral("う")}));
    // The id shows that this is still the input note with a changed lyric, not a new note.
    EXPECT_EQ(result[1].id, ust[0].id);
    EXPECT_TRUE(result[2].hasBreathAfter);
    EXPECT_FALSE(result[1].hasBreathAfter);

    // The same notes from a MIDI file keep their lyrics.
    EXPECT_EQ(normalizeImportedNotes(ust, ImportedNoteSource::midi).size(), 5);

    const QList<NoteEvent> svp = {noteAt(0, QStringLiteral("br")), noteAt(240, QStringLiteral("か")),
                                  noteAt(480, QStringLiteral("sil")), noteAt(720, QStringLiteral(".k a"))};
    const QList<NoteEvent> folded = normalizeImportedNotes(svp, ImportedNoteSource::svp);
    ASSERT_EQ(folded.size(), 2);
    EXPECT_FALSE(folded[0].hasBreathAfter); // the breath came first; the silence touches nothing
    EXPECT_EQ(folded[1].lyric, QStringLiteral(".k a"));
    // The phoneme text is kept twice, as the lyric and here.
    EXPECT_EQ(folded[1].sourcePhonemes, QStringLiteral(".k a"));

    // In svp this note would be folded away; from vsqx "br" is ordinary text, so it stays.
    EXPECT_EQ(lyricsOf(normalizeImportedNotes({noteAt(0, QStringLiteral("br"))}, ImportedNoteSource::vsqx)),
              QStringList{QStringLiteral("br")});

    // Appended to a track's list: the same notes after the ones it holds, and
    // a leading breath stays off the note that was there before.
    NoteList track{noteAt(0, QStringLiteral("ら"))};
    appendNormalizedImportedNotes(ust, ImportedNoteSource::ust, track);
    EXPECT_EQ(track.toList().mid(1), result);
    appendNormalizedImportedNotes(svp, ImportedNoteSource::svp, track);
    // Index 4 is う, the last note of the first append. The svp list opens with a breath, which
    // must not be marked on it.
    EXPECT_FALSE(track.at(4).hasBreathAfter);
    EXPECT_EQ(track.toList().mid(5), folded);
}

TEST(ImportedNotesTest, BreathWordsAndComparisonForm)
{
    // The whole lyric must be a breath word, apart from white space around it, and case does not
    // matter. This is looser than the svp classification, which takes "BR" as text.
    for (const char *lyric : {"息", " 吸\n", "br", "BR", "Breath"})
        EXPECT_TRUE(isBreathLyric(QString::fromUtf8(lyric))) << lyric;
    for (const char *lyric : {"息息", "b r", "breathe", ""})
        EXPECT_FALSE(isBreathLyric(QString::fromUtf8(lyric))) << lyric;

    // The comparison form strips the ends, here a space and a zero-width space, and turns katakana
    // into hiragana. The long mark ー stays, also at the start or end.
    EXPECT_EQ(katakanaToHiragana(QStringLiteral(" カー\u200B")), QStringLiteral("かー"));
    EXPECT_EQ(katakanaToHiragana(QStringLiteral("ーラーメンー")), QStringLiteral("ーらーめんー"));
    EXPECT_EQ(katakanaToHiragana(QStringLiteral("ガ")), QStringLiteral("が"));
    EXPECT_EQ(katakanaToHiragana(QStringLiteral("abc")), QStringLiteral("abc"));
}

TEST(ImportedNotesTest, MuteFlags)
{
    using Tracks = QList<std::pair<bool, bool>>;
    // Once any track has its second flag set, those without it are muted. The first flag mutes a
    // track even if the second is set too, as with {true, true}. Two tracks with only the first
    // flag set both come out unmuted.
    const std::pair<Tracks, QList<bool>> cases[] = {
        {{}, {}},
        {{{false, true}, {false, false}}, {false, true}},
        {{{true, false}, {true, false}}, {false, false}},
        {{{false, true}, {true, true}}, {false, true}},
        {{{true, true}, {false, false}, {false, true}}, {true, true, false}},
    };
    for (const auto &[tracks, muted] : cases)
        EXPECT_EQ(importedMuteFlags(tracks), muted);
}

TEST(ImportedNotesTest, PlaceholderTrackNames)
{
    // Case and outer spaces are ignored, and an empty name counts as a placeholder. A number must
    // end the name, so "track12" matches but "track 3b" does not; "Vocal" matches only as the
    // whole name.
    for (const char *name : {"Untitled ", "TRACK 7", "", "  ", "track12", "トラック 2", "Master Track", "Vocal"})
        EXPECT_TRUE(isGenericTrackName(QString::fromUtf8(name))) << name;
    for (const char *name : {"Track A", "Lead vocal", "track 3b", "Track-3", "トラック"})
        EXPECT_FALSE(isGenericTrackName(QString::fromUtf8(name))) << name;
}
