/*
 * Checks the note colour catalogue: all() must match table() entry by entry with the chroma of
 * each colour halved, and allHexes() must list the same colours in the same order. canonicalHex()
 * maps raw table values to the softened ones, and entry() finds an entry by its softened hex. The
 * order matters, because the default track colour has to equal entry 0.
 */
#include "base/color_functions.h"
#include "japanese_language_fixture.h"
#include "model/music_track.h"
#include "model/note_color_catalog.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(NoteColorCatalogTest, PaletteIsTheTableWithHalvedChroma)
{
    const QList<NoteColorCatalog> &table = NoteColorCatalog::table();
    const QList<NoteColorCatalog> &all = NoteColorCatalog::all();
    ASSERT_EQ(table.size(), 26);
    ASSERT_EQ(all.size(), 26);
    ASSERT_EQ(NoteColorCatalog::allHexes().size(), 26);
    for (qsizetype i = 0; i < 26; ++i) {
        EXPECT_EQ(all[i].hex, chromaScaledHex(table[i].hex, 0.5)) << i;
        EXPECT_EQ(all[i].colorName, table[i].colorName);
        EXPECT_EQ(NoteColorCatalog::allHexes()[i], all[i].hex);
    }
    EXPECT_EQ(all[0].hex, QStringLiteral("#85C0B7"));
    EXPECT_EQ(all[0].hex, MusicTrack::defaultColorHex());
    EXPECT_EQ(table[25].hex, QStringLiteral("#BB88EE"));
    // A 27th track (number 26) takes the first colour again.
    EXPECT_EQ(NoteColorCatalog::allHexes()[26 % 26], all[0].hex);
}

TEST(NoteColorCatalogTest, CanonicalHex)
{
    // The lower-case #ffcc11 gives the softened colour of entry 1, while #FFCC12, one step away,
    // comes back unchanged: exact colours are mapped, near ones are not.
    EXPECT_EQ(NoteColorCatalog::canonicalHex(QStringLiteral("#ffcc11")),
              NoteColorCatalog::all()[1].hex);
    EXPECT_EQ(NoteColorCatalog::canonicalHex(QStringLiteral("#FFCC12")), QStringLiteral("#FFCC12"));
    EXPECT_EQ(NoteColorCatalog::canonicalHex(QString()), QString());
    // An already softened colour stays as it is (none equals a raw table value).
    for (const QString &hex : NoteColorCatalog::allHexes())
        EXPECT_EQ(NoteColorCatalog::canonicalHex(hex), hex);
}

TEST(NoteColorCatalogTest, EntryByHex)
{
    EXPECT_FALSE(NoteColorCatalog::entry(QStringLiteral("#33CCBB")).has_value());
    // The softened hex is lower-cased first to show that the lookup ignores case.
    const auto blue = NoteColorCatalog::entry(NoteColorCatalog::all()[5].hex.toLower());
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->colorName, QStringLiteral("ブルー"));
}

using NoteColorCatalogNameTest = JapaneseLanguageFixture;

TEST_F(NoteColorCatalogNameTest, NameGoesThroughTheInterfaceLanguage)
{
    EXPECT_EQ(NoteColorCatalog::all()[0].localizedName(), QStringLiteral("ブルーグリーン"));
}

} // namespace
} // namespace orvel
