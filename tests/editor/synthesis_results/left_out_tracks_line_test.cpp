/*
 * Compares the line about tracks left out of a mixdown with complete literal texts in Japanese and
 * English. A document is built from track names, a list of zero-based track indexes says which
 * ones are left out, and leftOutTracksLine turns both into one optional string. The wording
 * follows the interface language, so each test sets that through a LanguageGuard before it asks
 * for the line.
 */
#include "editor/synthesis_results/left_out_tracks_line.h"
#include "editor/editor_fixture.h"
#include "editor/toolbar_language_guard.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using test::songOfTrackNames;

// The tail after the names in each Japanese line below. It begins with the full stop that ends the
// list of names.
const QString kAdvice = QStringLiteral(
    "。すべてのトラックのミックスダウンで歌うのは、声を選んだトラックです（声を選んだトラックが 1 "
    "つも無い時は、1 トラックだけ）。トラックを歌わせる時は、そのトラックのカードの「声を選ぶ」で声を"
    "選んでください。");

// The names of what is left out, five at most and then how many more, an
// unnamed track by its number; then which tracks are sung and how to add one.
TEST(LeftOutTracksLineTest, NamesAtMostFiveTracksThenCountsTheRest)
{
    test::LanguageGuard ja(AppLanguage::Lang::Ja);
    const MusicDocument song = songOfTrackNames({QStringLiteral("Lead"), QStringLiteral("Piano"), QString(),
                                             QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                                             QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"),
                                             QStringLiteral("H")});
    // Index 2 has no name and is shown by its number, 2 + 1 = 3. Nine tracks left out give five
    // names and 9 - 5 = 4 more. With nothing left out there is no line at all, which is not the
    // same as an empty string.
    const struct {
        const char *what;
        QList<qsizetype> leftOut;
        std::optional<QString> line;
    } cases[] = {
        {"nothing left out", {}, std::nullopt},
        {"one track", {1}, QStringLiteral("⚠ 歌わないトラック：「Piano」") + kAdvice},
        {"an unnamed track", {0, 2}, QStringLiteral("⚠ 歌わないトラック：「Lead」、「トラック 3」") + kAdvice},
        {"five tracks", {1, 3, 4, 5, 6},
         QStringLiteral("⚠ 歌わないトラック：「Piano」、「B」、「C」、「D」、「E」") + kAdvice},
        {"nine of ten", {1, 2, 3, 4, 5, 6, 7, 8, 9},
         QStringLiteral("⚠ 歌わないトラック：「Piano」、「トラック 3」、「B」、「C」、「D」ほか 4 トラック") + kAdvice},
    };
    for (const auto &c : cases)
        EXPECT_EQ(leftOutTracksLine(song, c.leftOut), c.line) << c.what;
}

TEST(LeftOutTracksLineTest, FollowsTheInterfaceLanguage)
{
    test::LanguageGuard en(AppLanguage::Lang::En);
    const MusicDocument song = songOfTrackNames({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                             QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("F")});
    // Six tracks are one over the limit, the smallest case that adds a count: 6 - 5 = 1.
    EXPECT_EQ(leftOutTracksLine(song, {0, 1, 2, 3, 4, 5}),
              QStringLiteral("⚠ Tracks not sung: “A”, “B”, “C”, “D”, “E” and 1 more. Mixing down all "
                             "tracks sings the tracks with a chosen voice (when no track has one, a single "
                             "track only). To have a track sung, choose its voice with “Choose Voice” on its "
                             "card."));
}

} // namespace
