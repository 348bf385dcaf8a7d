/*
 * Runs stages of the MusicXML import one at a time on literal input: raw bytes become UTF-8 text,
 * the text is rewritten, a lyric is chosen for one pass, and gathered tempo and metre records are
 * merged into the document's maps. Cases sit mostly in tables of input and expected output. The
 * stages are called as static functions and the parser state is filled by hand, so the tests share
 * no state and can run in any order.
 */
#include "import/musicxml/lyric_choice.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/musicxml_text_decoder.h"
#include "import/musicxml/musicxml_text_preparation.h"
#include "import/musicxml/tempo_map_builder.h"
#include "import/legacy_encoding.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace orvel {
namespace {

QByteArray encoded(const QString &text, LegacyEncoding encoding)
{
    // Round trip through ICU: the fixtures below only use characters every
    // encoding named here holds.
    if (encoding == LegacyEncoding::Latin1)
        return text.toLatin1();
    // Values other than Latin1 and EucJp end up as Shift_JIS, so a further encoding needs its own
    // branch here. Qt knows these two names only when it is built with ICU.
    QStringEncoder encoder(encoding == LegacyEncoding::EucJp ? "EUC-JP" : "Shift_JIS");
    return encoder.encode(text);
}

TEST(MusicXMLTextPreparationTest, DecodingGivesUtf8WithUtf8Declaration)
{
    const QString body = QStringLiteral("<score-partwise><lyric><text>さくら</text></lyric></score-partwise>");
    const QString latinBody = QStringLiteral("<score-partwise><lyric><text>Fr\u00E8re</text></lyric></score-partwise>");
    // Builds input and expectation alike, so the two differ only in the encoding name: the decoder
    // has to replace that name and keep the rest.
    auto declared = [](const char *name, const QString &rest) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(QString::fromLatin1(name)) + rest;
    };
    QByteArray utf16le = QByteArray("\xFF\xFE", 2);
    const QString u16text = declared("UTF-16", body);
    // utf16() gives code units in the machine's own byte order, which fits the FF FE mark on a
    // little-endian host. size() counts units, hence the doubling to bytes.
    utf16le += QByteArray(reinterpret_cast<const char *>(u16text.utf16()), u16text.size() * 2);
    const QByteArray utf16NoMark(reinterpret_cast<const char *>(body.utf16()), body.size() * 2);
    // A byte order mark outweighs the declared name. The 1252 literal is split after \x93 because
    // a hex escape runs on through hex digits and would swallow the letters of "caf". In that case
    // 0x93 and 0x80 must become a quotation mark and the euro sign, where Latin-1 has control
    // codes.
    const struct {
        const char *name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"utf16le_with_mark", utf16le, declared("UTF-8", body)},
        {"utf16le_without_mark", utf16NoMark, body},
        {"bom_utf8_declaring_sjis", "\xEF\xBB\xBF" + declared("Shift_JIS", body).toUtf8(), declared("UTF-8", body)},
        {"windows31j_declared", encoded(declared("Windows-31J", body), LegacyEncoding::Cp932), declared("UTF-8", body)},
        {"eucjp_declared", encoded(declared("EUC-JP", body), LegacyEncoding::EucJp), declared("UTF-8", body)},
        {"undeclared_sjis", encoded(body, LegacyEncoding::Cp932), body},
        // CP932 would read "Fr\xE8re" cleanly, as a kanji; without kana it is not taken.
        {"undeclared_latin1_stays_latin", encoded(latinBody, LegacyEncoding::Latin1), latinBody},
        {"undeclared_windows1252", QByteArray("<a>\x93" "caf\xE9\x94 \x80</a>"),
         QStringLiteral("<a>\u201Ccaf\u00E9\u201D \u20AC</a>")},
        {"latin1_declared_stays_latin", encoded(declared("ISO-8859-1", latinBody), LegacyEncoding::Latin1),
         declared("UTF-8", latinBody)},
        {"crlf_and_cr", QByteArray("<a>\r\n<b/>\r<c/></a>"), QStringLiteral("<a>\n<b/>\n<c/></a>")},
        {"declaration_after_comment_kept", QByteArray("<!-- x --><?xml version=\"1.0\" encoding=\"latin1\"?><a/>"),
         QStringLiteral("<!-- x --><?xml version=\"1.0\" encoding=\"latin1\"?><a/>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QString::fromUtf8(MusicXMLTextDecoder::decodeText(c.bytes)), c.expected);
    }
}

TEST(MusicXMLTextPreparationTest, TimewiseBecomesPartwise)
{
    // Measure 2 lists P2 before P1, yet P1 must stay first in the output. The part-list is empty,
    // so it gives no order to go by.
    const QString timewise = QStringLiteral(
        "<score-timewise><part-list/>"
        "<measure number=\"1\"><part id=\"P1\"><n>a1</n></part><part id=\"P2\"><n>b1</n></part></measure>"
        "<measure number=\"2\" implicit=\"yes\"><part id=\"P2\"><n>b2</n></part><part id=\"P1\"><n>a2</n></part></measure>"
        "</score-timewise>");
    const QString out = MusicXMLTextPreparation::timewiseToPartwiseText(timewise);
    // Line breaks are compared too: one follows each opening part tag, each measure and each
    // closing part tag. The attributes of a measure, here implicit, are copied into both parts.
    EXPECT_EQ(out, QStringLiteral(
                       "<score-partwise><part-list/><part id=\"P1\">\n"
                       "<measure number=\"1\"><n>a1</n></measure>\n<measure number=\"2\" implicit=\"yes\"><n>a2</n></measure>\n"
                       "</part>\n<part id=\"P2\">\n"
                       "<measure number=\"1\"><n>b1</n></measure>\n<measure number=\"2\" implicit=\"yes\"><n>b2</n></measure>\n"
                       "</part>\n</score-partwise>"));
    // With no measures to regroup, the root is renamed and stays self-closing.
    EXPECT_EQ(MusicXMLTextPreparation::timewiseToPartwiseText(QStringLiteral("<score-timewise/>")),
              QStringLiteral("<score-partwise/>"));
}

TEST(MusicXMLTextPreparationTest, IgnoredElementsAreCut)
{
    // Cutting takes the element with its children, as with harmony, but leaves a parent that
    // becomes empty, as with direction-type.
    const QString in = QStringLiteral(
        "<direction><direction-type><wedge type=\"crescendo\"/></direction-type></direction>"
        "<harmony><root>C</root></harmony><note/>");
    EXPECT_EQ(MusicXMLTextPreparation::stripIgnoredElementsText(in),
              QStringLiteral("<direction><direction-type></direction-type></direction><note/>"));
}

TEST(MusicXMLTextPreparationTest, DecimalUnitScale)
{
    // The scale is the power of ten that makes the longest fraction whole: 2.25 has two decimals
    // and gives 100, even next to 1.5. A bare point as in "2." adds no decimals, and the make-time
    // attribute counts like element text.
    const struct {
        const char *text;
        int scale;
    } cases[] = {
        {"<duration>1.5</duration>", 10},
        {"<duration>1.5</duration><divisions>2.25</divisions>", 100},
        {"<duration>0.1</duration><offset>0.333</offset>", 1000},
        {"<duration>4</duration>", 1},
        {"<duration>2.</duration>", 1},
        {"<grace make-time=\"2.5\"/>", 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MusicXMLTextPreparation::decimalUnitScaleText(QString::fromUtf8(c.text)), c.scale)
            << c.text;
}

LyricLine line(const char *key, QStringList texts, std::optional<QString> special = std::nullopt)
{
    LyricLine l;
    l.key = QString::fromUtf8(key);
    l.texts = texts;
    l.special = special;
    return l;
}

TEST(MusicXMLTextPreparationTest, LyricChoiceFollowsThePass)
{
    const struct {
        const char *name;
        QList<LyricLine> lines;
        int64_t pass;
        QSet<QString> partKeys;
        QString text;
        bool twoLines;
    } cases[] = {
        {"pass1_first_verse", {line("1", {"あ"}), line("2", {"か"})}, 1, {"1", "2"}, "あ", false},
        {"pass2_second_verse", {line("1", {"あ"}), line("2", {"か"})}, 2, {"1", "2"}, "か", false},
        {"pass2_only_line1", {line("1", {"あ"})}, 2, {"1", "2"}, "あ", false},
        {"pass1_line2_only_part_has_line1", {line("2", {"か"})}, 1, {"1", "2"}, "", false},
        {"pass1_line2_only_part_without_line1", {line("2", {"か"})}, 1, {"2"}, "か", false},
        {"integer_keys_first", {line("chorus", {"ら"}), line("1", {"あ"})}, 3, {}, "あ", false},
        {"earliest_of_words", {line("a", {"あ"}), line("b", {"い"})}, 1, {}, "あ", false},
        {"elision_mark_splits", {line("1", {"さ_く"})}, 1, {}, "さく", false},
        {"two_lines_same_key", {line("1", {"あ"}), line("1", {"い"})}, 1, {}, "あい", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ChosenLyric chosen = LyricChoice::choose(c.lines, c.pass, c.partKeys);
        EXPECT_EQ(chosen.text, c.text);
        EXPECT_EQ(chosen.twoLines, c.twoLines);
    }
    // A line may carry a special marker and no syllables; the marker has to survive the choice.
    const ChosenLyric humming = LyricChoice::choose({line("1", {}, QStringLiteral("humming"))}, 1, {});
    EXPECT_EQ(humming.special, QStringLiteral("humming"));
}

TEST(MusicXMLTextPreparationTest, TempoMapAndMetreMerge)
{
    MusicXMLParserState state;
    state.parts = {PartBuffer{}, PartBuffer{}};
    state.parts[1].pickupShift = 1440;
    // The records are out of order on purpose. Those of part 1 move by its pickup shift: 1920 +
    // 1440 = 3360 and 3840 + 1440 = 5280. The second 100 is dropped because it changes nothing,
    // and at 5760 the record flagged true wins over 96.
    state.tempoRecs = {{0, 100, 0, false},   {1920, 100, 0, false}, {3840, 110, 0, false},
                       {3840, 90, 1, false}, {5760, 96, 0, false},  {5760, 80, 0, true},
                       {1920, 70, 1, false}};
    QList<std::pair<int64_t, double>> tempi;
    for (const TempoEvent &e : TempoMapBuilder::buildTempoMap(state))
        tempi.append({e.tick, e.bpm});
    const QList<std::pair<int64_t, double>> expected = {{0, 100}, {3360, 70}, {3840, 110}, {5280, 90}, {5760, 80}};
    EXPECT_EQ(tempi, expected);

    // Only one 3/4 remains: the 6/8 with 1 in its last field is left out, and the later 3/4
    // repeats the metre already in force.
    state.tsRecs = {{0, 6, 8, 1}, {0, 3, 4, 0}, {1920, 3, 4, 0}};
    const QList<TimeSignatureEvent> metre = TempoMapBuilder::buildTimeSignatures(state);
    ASSERT_EQ(metre.size(), 1);
    EXPECT_EQ(metre[0].numerator, 3);

    // Without records the builders still supply a starting tempo and a metre in four.
    MusicXMLParserState empty;
    EXPECT_EQ(TempoMapBuilder::buildTempoMap(empty).size(), 1);
    EXPECT_EQ(TempoMapBuilder::buildTimeSignatures(empty)[0].numerator, 4);
}

} // namespace
} // namespace orvel
