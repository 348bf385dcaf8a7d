/*
 * Checks the turning of lyrics written as phonemes, such as ".k a", into kana. The first test
 * covers the conversion alone, the second the edits offered for a list of notes, which rest on
 * that conversion.
 */
#include "import/svp/svp_parser.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(SVPPhonemeLyricTest, RomajiPhonemesBehindADotSpellKana)
{
    // Symbols are read in order: "k a" gives か, "cl" the small っ, "t a" gives た. Outer spaces and
    // tabs do not matter, but one unreadable symbol rejects the whole lyric.
    struct Case {
        const char *lyric;
        const char *kana; // nullptr: none
    } cases[] = {
        {".k a cl t a", "かった"}, {" .sh i N ", "しん"}, {".ky o o", "きょお"},
        {".\tts u", "つ"},         {".cl a", nullptr}, // a geminate cannot open the lyric
        {".y i", nullptr},                             // a pair without kana
        {".k", nullptr},                               // a consonant at the end
        {".K a", nullptr},                             // case matters
        {".x a", nullptr},         {".", nullptr},        {"ka", nullptr}, // no leading "."
        {"k a", nullptr},
    };
    for (const Case &c : cases) {
        const auto kana = SVPParser::kanaFromPhonemeLyric(QString::fromUtf8(c.lyric));
        if (c.kana)
            EXPECT_EQ(kana, QString::fromUtf8(c.kana)) << c.lyric;
        else
            EXPECT_FALSE(kana) << c.lyric;
    }
}

TEST(SVPPhonemeLyricTest, EditsOnlyForLyricsThatAreTheirSourcePhonemes)
{
    // Marks the lyric as still being the phonemes it was imported with, which is the condition for
    // an edit.
    const auto phonemic = [](const char *lyric) {
        NoteEvent note(0, 480, 60, 100, QString::fromUtf8(lyric));
        note.sourcePhonemes = note.lyric;
        return note;
    };
    NoteEvent plain(0, 480, 60, 100, QStringLiteral("ら"));
    NoteEvent different = phonemic(".k a");
    different.lyric = QStringLiteral("か");
    const NoteEvent romaji = phonemic(".k a");
    const NoteEvent neutrino = phonemic(".k w a"); // only NEUTRINO's phoneme table spells it
    const NoteEvent english = phonemic(".hh ax l ow");

    // The plain note has no source phonemes, the second no longer matches them, and the English
    // one has no kana.
    const QList<NoteLyricEdit> edits =
        SVPParser::phonemeLyricEdits({plain, different, romaji, neutrino, english});
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0].id, romaji.id);
    EXPECT_EQ(edits[0].lyric, QStringLiteral("か"));
    EXPECT_EQ(edits[1].id, neutrino.id);
    EXPECT_EQ(edits[1].lyric, QStringLiteral("くぁ"));
}

} // namespace
} // namespace orvel
