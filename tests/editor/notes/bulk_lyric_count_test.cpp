#include "editor/notes/bulk_lyric_count.h"
#include "lyrics/lyric_syllables.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

TEST(BulkLyricCount, CountsCharactersUnitsAndSurplus)
{
    struct Case {
        const char *text;
        int64_t notes;
        const char *filtered;
        int64_t characters;
        QStringList units;
        int64_t surplus;
    };
    const Case cases[] = {
        {"らーめん", 3, "らーめん", 4, {"らー", "め", "ん"}, 0},
        // Four characters on four notes, but only two units: nothing left over.
        {"きゃきゃ", 4, "きゃきゃ", 4, {"きゃ", "きゃ"}, 0},
        {"きって", 1, "きって", 3, {"きっ", "て"}, 1},
        {"っぱ", 2, "っぱ", 2, {"っぱ"}, 0},
        {"さ く\tら\r\nさ\u3000く\u2028ら", 6, "さくらさくら", 6, {"さ", "く", "ら", "さ", "く", "ら"}, 0},
        {"歌A、", 1, "歌A、", 3, {"歌", "A", "、"}, 2},
        // A combining mark and a flag are one character each.
        {"か\u3099 🇯🇵ゃ", 5, "か\u3099🇯🇵ゃ", 3, {"か\u3099", "🇯🇵ゃ"}, 0},
        {" \n\t", 3, "", 0, {}, 0},
        {"", 0, "", 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const BulkLyricCount count = BulkLyricCount::of(QString::fromUtf8(c.text), c.notes);
        EXPECT_EQ(count.filtered, QString::fromUtf8(c.filtered));
        EXPECT_EQ(count.characters, c.characters);
        // The count follows the split the assignment makes.
        EXPECT_EQ(LyricSyllables::splitIntoMorae(count.filtered), c.units);
        EXPECT_EQ(count.units, c.units.size());
        EXPECT_EQ(count.surplus(), c.surplus);
        EXPECT_EQ(count.canAssign(), c.characters > 0);
    }
}

} // namespace
} // namespace orvel
