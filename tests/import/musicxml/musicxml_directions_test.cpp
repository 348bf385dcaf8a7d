/*
 * Checks how the directions of a MusicXML score (tempo marks, tempo words, swing, singing style,
 * jump words) reach the imported song. Small builders put score text together, importedSong() runs
 * the whole import on it, and the tests read the result back as short texts: "tick:bpm" for the
 * tempo map and "key×count" for the notices. Two tests call the static functions of
 * MusicXMLDirections directly instead. A quarter note is 480 ticks long here, so the second of two
 * whole-note bars starts at tick 1920.
 */
#include "../musicxml_fixture.h"
#include "import/musicxml/musicxml_directions.h"
#include "musicxml_test_support.h"

#include <gtest/gtest.h>

namespace orvel::test {
namespace {

QString metronome(const QString &unit, const QString &perMinute, const QString &dots = {})
{
    // The dots go between the beat unit and the number, where MusicXML expects them. One arg()
    // call fills all three places at once, so a percent sign inside a value is not taken for a
    // placeholder.
    return QStringLiteral(
               "<metronome><beat-unit>%1</beat-unit>%2<per-minute>%3</per-minute></metronome>")
        .arg(unit, dots, perMinute);
}
QString sound(const QString &tempo)
{
    return QStringLiteral("<sound tempo=\"%1\"/>").arg(tempo);
}
QString words(const QString &text)
{
    return QStringLiteral("<words>%1</words>").arg(text);
}

// Two bars of one whole note each; the directions stand at the start of
// their bar.
QString twoBars(const QString &first, const QString &second = {})
{
    // Only the first bar states the divisions; the second goes on with them. With one division to
    // the quarter, a duration of 4 is 1920 ticks.
    return scoreWith(measure(divisions(1) + first + note("C", 4, 4, lyric("あ"))) +
                     measure(second + note("D", 4, 4, lyric("い")), " number=\"2\""));
}

// One score and what its import must show. The tempo map is compared in full, so a tempo event too
// many fails the case as well.
struct DirectionCase {
    const char *name;
    QString xml;
    QString tempoMap;
    QStringList notices; // key×count
    QStringList texts;   // place texts of the first notice kind listed
};

// The tempo map counts quarter notes per minute, so other beat units are converted: a dotted half
// at 60 is 60 × 3 = 180, an eighth at 200 is 100. The metric modulation multiplies the tempo
// before it, 120 × 1.5 = 180. With divisions(4) an offset of 4 is one quarter, hence the tempo
// change at tick 480 with the default 120 before it.
QList<DirectionCase> directionCases()
{
    const QString dot = QStringLiteral("<beat-unit-dot/>");
    return {
        {"sound_tempo_wins_over_metronome",
         twoBars(direction(metronome("quarter", "100"), sound("96"))),
         "0:96",
         {},
         {}},
        {"dotted_half_metronome",
         twoBars(direction(metronome("half", "60", dot))),
         "0:180",
         {},
         {}},
        {"eighth_metronome", twoBars(direction(metronome("eighth", "200"))), "0:100", {}, {}},
        {"metric_modulation",
         twoBars(
             direction(words("Moderato"), sound("120")),
             direction(QStringLiteral("<metronome><beat-unit>quarter</beat-unit><beat-unit-dot/>"
                                      "<beat-unit>quarter</beat-unit></metronome>"))),
         "0:120 1920:180",
         {"mxMetricModulation×1"},
         {QStringLiteral("♩.=♩ ⇒ ♩=180")}},
        {"tempo_zero_keeps_the_tempo_before",
         twoBars(direction(words(""), sound("0"))),
         "0:120",
         {"mxTempoOutOfRange×1"},
         {"tempo=0"}},
        {"tempo_above_1000_is_1000",
         twoBars(direction(words(""), sound("1200"))),
         "0:1000",
         {"mxTempoOutOfRange×1"},
         {"tempo=1200"}},
        {"tempo_in_words",
         twoBars(direction(words(""), sound("100")), direction(words("♩ = 120"))),
         "0:100 1920:120",
         {},
         {}},
        {"tempo_word_without_number",
         twoBars(direction(words("Allegro"))),
         "0:120",
         {"wordsOnlyTempoDefault×1"},
         {QStringLiteral("Allegro（♩=120）")}},
        {"tempo_word_after_a_tempo",
         twoBars(direction(words(""), sound("96.5")), direction(words("Allegro"))),
         "0:96.5 ",
         {"wordsOnlyTempo×1"},
         {QStringLiteral("Allegro（♩=96.50）")}},
        {"tempo_word_beside_written_tempo",
         twoBars(direction(words("Allegro")) + direction(metronome("quarter", "132"))),
         "0:132",
         {},
         {}},
        {"ritardando", twoBars({}, direction(words("rit."))), "0:120", {"ritAccel×1"}, {"rit."}},
        {"ritenuto_is_no_rit", twoBars({}, direction(words("ritenuto"))), "0:120", {}, {}},
        {"offset_for_playback_moves_the_tempo",
         scoreWith(measure(divisions(4) +
                           direction(words(""), "<offset sound=\"yes\">4</offset>" + sound("90")) +
                           note("C", 4, 16, lyric("あ")))),
         "0:120 480:90",
         {},
         {}},
        {"offset_for_layout_does_not",
         scoreWith(measure(divisions(4) + direction(words(""), "<offset>4</offset>" + sound("90")) +
                           note("C", 4, 16, lyric("あ")))),
         "0:90",
         {},
         {}},
        {"singing_style",
         twoBars(direction(words("falsetto"))),
         "0:120",
         {"singingStyleWords×1"},
         {"falsetto"}},
        {"swing_sound",
         twoBars(direction(words(""),
                           "<sound><swing><first>2</first><second>1</second></swing></sound>")),
         "0:120",
         {"swing×1"},
         {"swing"}},
        {"straight_swing_is_none",
         twoBars(direction(words(""), "<sound><swing><straight/></swing></sound>")),
         "0:120",
         {},
         {}},
    };
}

class DirectionsTest : public testing::TestWithParam<DirectionCase> {};

// Runs each case through the full import and compares tempo map, notices and the places of the
// first notice.
TEST_P(DirectionsTest, TempoMapAndNotices)
{
    const DirectionCase &c = GetParam();
    const MusicDocument song = importedSong(c.xml);
    // Both sides are trimmed, so a space at the end of an expected map does not count.
    EXPECT_EQ(tempoMapText(song).trimmed().toStdString(), c.tempoMap.trimmed().toStdString());
    EXPECT_EQ(noticeSummary(song), c.notices);
    // The notice key is what stands before the × sign (U+00D7): "ritAccel×1" gives "ritAccel". A
    // case without notices has no key to look up, so its texts are not compared.
    if (!c.notices.isEmpty())
        EXPECT_EQ(placeTexts(song, c.notices.first().section(QChar(0xD7), 0, 0)), c.texts);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DirectionsTest, testing::ValuesIn(directionCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MusicXMLDirectionsTest, TempoFromWords)
{
    // The number is turned into quarters by the note sign before it: a dotted quarter at 60 is 90,
    // a half note at 40 is 80, an eighth at 72 is 36. Marks for "about" are skipped and a decimal
    // comma is read like a point. Without a note sign there is no tempo, even where a number
    // follows a letter, as in "q = 120".
    const struct {
        QString words;
        std::optional<double> bpm;
    } cases[] = {
        {"♩ = 120", 120},
        {"♩. = 60", 90},
        {"\U0001D157\U0001D165 = ca. 40", 80},
        {"♪=c.72", 36},
        {"Allegro (♩ = 約 132)", 132},
        {"♩=52,5", 52.5},
        {"Allegro", std::nullopt},
        {"q = 120", std::nullopt},
    };
    for (const auto &c : cases) {
        // Names the words in a failure message, since all cases share one check.
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(MusicXMLDirections::tempoFromWords(c.words), c.bpm);
    }
}

TEST(MusicXMLDirectionsTest, PerMinuteAndTempoTexts)
{
    EXPECT_EQ(MusicXMLDirections::perMinuteValue("ca. 120"), 120);
    // A range counts with its first number.
    EXPECT_EQ(MusicXMLDirections::perMinuteValue("80-90"), 80);
    EXPECT_EQ(MusicXMLDirections::perMinuteValue("52,5"), 52.5);
    EXPECT_EQ(MusicXMLDirections::perMinuteValue("fast"), std::nullopt);
    // Two decimals are shown unless they round to a whole number: 120.004 becomes "120", while
    // 96.5 becomes "96.50".
    EXPECT_EQ(MusicXMLDirections::bpmText(120.004), "120");
    EXPECT_EQ(MusicXMLDirections::bpmText(96.5), "96.50");
    EXPECT_EQ(MusicXMLDirections::beatUnitSymbol("quarter", 1), "♩.");
    // A unit without a note sign here comes back under its MusicXML name.
    EXPECT_EQ(MusicXMLDirections::beatUnitSymbol("breve", 0), "breve");
}

TEST(MusicXMLDirectionsTest, JumpWordsAreRemembered)
{
    // No segno before the D.S.: the jump is not made and the notice quotes it.
    const MusicDocument song = importedSong(twoBars({}, direction(words("D.S. al Coda"))));
    EXPECT_EQ(placeTexts(song, "dsWithoutSegno"), QStringList{"D.S. al Coda"});
    // The D.C. leads back to the start, and the second time through "To Coda" finds no coda to go
    // to. The notice quotes the "To Coda" words, not the D.C. that made the jump.
    const MusicDocument coda =
        importedSong(twoBars(direction(words("To Coda")), direction(words("D.C."))));
    EXPECT_EQ(placeTexts(coda, "mxCodaNotFound"), QStringList{"To Coda"});
}

// A rit. becomes a ramp over the note starts up to the next tempo mark; a
// second rit. where the first ends goes on from where the first arrived.
TEST(MusicXMLDirectionsTest, RitardandoRampFixes)
{
    // Four quarters give a ramp four note starts, 480 ticks apart.
    const QString quarters = note("C", 4, 1, lyric("あ")) + note("D", 4, 1, lyric("い")) +
                             note("E", 4, 1, lyric("う")) + note("F", 4, 1, lyric("え"));
    // Writes the first action of each place's first fix as "from-to tick:bpm …", or "-" where it
    // is not a SetTempos. QList::value() gives a default action for a place without fixes instead
    // of reading past the end.
    auto rampsOf = [](const MusicDocument &song) {
        QStringList ramps;
        for (const ImportNotice &n : noticesOf(song, "ritAccel")) {
            for (const ImportNotice::Place &p : n.places) {
                const SuggestionAction first = p.fixes.value(0).value(0);
                const auto *set = first.as<SuggestionAction::SetTempos>();
                if (!set) {
                    ramps << "-";
                    continue;
                }
                QStringList points;
                for (const TempoPoint &point : set->points)
                    points << QStringLiteral("%1:%2").arg(point.tick).arg(point.bpm);
                ramps
                    << QStringLiteral("%1-%2 %3").arg(set->from).arg(set->to).arg(points.join(' '));
            }
        }
        return ramps;
    };
    // The rit. fills the second bar, ticks 1920 to 3840. The tempo falls by 6 at each note, from
    // 114 to 96, and the closing point at 3840 is the written 90 of the third bar.
    const MusicDocument toTempo = importedSong(scoreWith(
        measure(divisions(1) + direction(words(""), sound("120")) + note("C", 4, 4, lyric("あ"))) +
        measure(direction(words("rit.")) + quarters, " number=\"2\"") +
        measure(direction(words(""), sound("90")) + note("C", 4, 4, lyric("お")),
                " number=\"3\"")));
    EXPECT_EQ(rampsOf(toTempo),
              QStringList{"1920-3840 1920:114 2400:108 2880:102 3360:96 3840:90"});

    // No tempo is written, so the first ramp starts from the default 120 and falls to 96. Its
    // closing point puts 120 back at 3840, yet the second ramp counts down from the 96 reached, in
    // steps of 4.8: 91.2, 86.4, 81.6, 76.8. It runs to the end of the song and has no closing
    // point.
    const MusicDocument chained =
        importedSong(scoreWith(measure(divisions(1) + note("C", 4, 4, lyric("あ"))) +
                               measure(direction(words("rit.")) + quarters, " number=\"2\"") +
                               measure(direction(words("rall.")) + quarters, " number=\"3\"")));
    EXPECT_EQ(rampsOf(chained),
              (QStringList{"1920-3840 1920:114 2400:108 2880:102 3360:96 3840:120",
                           "3840-5760 3840:91.2 4320:86.4 4800:81.6 5280:76.8"}));
}

} // namespace
} // namespace orvel::test
