/*
 * Checks how repeats, endings and jumps are played out into a plain row of measures. Builders
 * write measures of one note with marks, unfolded() passes them through MusicXMLUnfolder, and
 * playbackOf() reads the order back from the attributes the unfolder writes into the measure tags.
 * Some tests work on a single step instead: reading the marks of a measure, or computing the order
 * from marks already read. Others run the whole import, where a result that is too long or too
 * large becomes an error.
 */
#include "../musicxml_fixture.h"
#include "import/musicxml/musicxml_parser.h"
#include "import/musicxml/musicxml_unfolder.h"
#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_playback_order.h"

#include <QRegularExpression>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace orvel::test {
namespace {

const QString kForward =
    QStringLiteral("<barline location=\"left\"><repeat direction=\"forward\"/></barline>");
QString backward(const QString &times = {})
{
    // Without a number the attribute is left out altogether, which means one repeat: the section
    // is played twice.
    const QString attribute =
        times.isEmpty() ? QString() : QStringLiteral(" times=\"%1\"").arg(times);
    return QStringLiteral(
               "<barline location=\"right\"><repeat direction=\"backward\"%1/></barline>")
        .arg(attribute);
}
// Writes one end of a volta; a volta over several measures needs a start in its first measure and
// a stop in its last.
QString ending(const QString &number, const char *type = "start")
{
    return QStringLiteral("<barline><ending number=\"%1\" type=\"%2\"/></barline>")
        .arg(number, QString::fromLatin1(type));
}
QString unfoldWords(const QString &text)
{
    return QStringLiteral(
               "<direction><direction-type><words>%1</words></direction-type></direction>")
        .arg(text);
}
// A volta of one measure: it begins and ends here.
QString volta(const QString &number)
{
    return ending(number) + ending(number, "stop");
}
const QString kSegno =
    QStringLiteral("<direction><direction-type><segno/></direction-type></direction>");
const QString kCoda =
    QStringLiteral("<direction><direction-type><coda/></direction-type></direction>");

// A part whose measures are numbered from 1 and carry the given marks.
QString partOf(const QStringList &marks)
{
    QString measures;
    // The marks stand behind the note, and the numbers count from 1, so expected orders can name
    // measures by their position in the list.
    for (qsizetype i = 0; i < marks.size(); ++i)
        measures +=
            measure(note("C", 4, 4) + marks[i], QStringLiteral(" number=\"%1\"").arg(i + 1));
    return measures;
}

// The played-out score as UTF-8, as the reader takes it: the score itself
// where nothing was rewritten.
struct Unfolded {
    QByteArray text;
    UnfoldStats stats;
    // The names of the two attributes that mark source and pass. They are not fixed, since the
    // unfolder avoids names the file already uses.
    QString origAttribute;
    QString passAttribute;
};
Unfolded unfolded(const QString &score)
{
    // No text in the result means that nothing had to be rewritten; the score's own bytes are then
    // handed on.
    MusicXMLUnfolder::TextResult result = MusicXMLUnfolder::unfoldText(score);
    return {result.text ? result.text->toUtf8() : score.toUtf8(), result.stats,
            result.origAttribute, result.passAttribute};
}

// (source number, pass) of each measure of the first part, in text order.
QStringList playbackOf(const QByteArray &text)
{
    QStringList out;
    // The patterns are static so that they are compiled once for all cases.
    static const QRegularExpression tag(QStringLiteral("<measure([^>]*)>"));
    static const QRegularExpression orig(QStringLiteral("orvel-orig=\"([^\"]*)\""));
    static const QRegularExpression pass(QStringLiteral("orvel-pass=\"([^\"]*)\""));
    // The space before the name keeps the pattern from matching the end of a longer attribute
    // name.
    static const QRegularExpression number(QStringLiteral("\\snumber=\"([^\"]*)\""));
    const QString s = QString::fromUtf8(text);
    // Only the text up to the first closing part tag is read, so measures of later parts do not
    // mix in.
    const qsizetype partEnd = s.indexOf(QStringLiteral("</part>"));
    auto it = tag.globalMatch(s.left(partEnd));
    while (it.hasNext()) {
        const QString attributes = it.next().captured(1);
        const auto o = orig.match(attributes);
        // A rewritten measure has a new number, so its source mark comes first; the written number
        // counts where there is no mark.
        const QString source = o.hasMatch() ? o.captured(1) : number.match(attributes).captured(1);
        const auto p = pass.match(attributes);
        // The first pass carries no pass mark and is shown as the bare number.
        out.append(p.hasMatch() ? source + u'(' + p.captured(1) + u')' : source);
    }
    return out;
}

struct OrderCase {
    const char *name;
    QStringList marks; // per measure
    QString order;     // source numbers with (pass) from the second pass on
};

// With endings, a pass plays only the volta that lists it: "1 2 1(2) 3(2) 4" leaves out measure 2
// on the second pass. A jump starts no new pass, so the measures after it show no number. After a
// D.C. the repeats are not played again and the last ending is taken, which gives "1 3 4" at the
// end of that case. "Fine" and "To Coda" take effect only after a jump, and a jump already made is
// not made again.
QList<OrderCase> orderCases()
{
    return {
        {"forward_and_backward", {kForward, backward(), ""}, "1 2 1(2) 2(2) 3"},
        {"times_three", {kForward, backward("3"), ""}, "1 2 1(2) 2(2) 1(3) 2(3) 3"},
        {"times_forty_is_sixteen",
         {backward("40")},
         [] {
             QStringList l{QStringLiteral("1")};
             // The 40 is cut to 16 passes: the plain 1 and then 1(2) to 1(16).
             for (int p = 2; p <= 16; ++p)
                 l << QStringLiteral("1(%1)").arg(p);
             return l.join(' ');
         }()},
        {"backward_without_forward_returns_to_start", {"", backward(), ""}, "1 2 1(2) 2(2) 3"},
        {"first_and_second_ending",
         {kForward, volta("1") + backward(), volta("2"), ""},
         "1 2 1(2) 3(2) 4"},
        {"ending_one_and_two_then_three",
         {kForward, volta("1, 2") + backward(), volta("3"), ""},
         "1 2 1(2) 2(2) 1(3) 3(3) 4"},
        {"segno_to_coda",
         {"", kSegno, "", unfoldWords("To Coda"), unfoldWords("D.S. al Coda"), kCoda, ""},
         "1 2 3 4 5 2 3 4 6 7"},
        {"da_capo_al_fine", {"", unfoldWords("Fine"), "", unfoldWords("D.C. al Fine")}, "1 2 3 4 1 2"},
        {"repeats_played_once_after_da_capo",
         {kForward, volta("1") + backward(), volta("2"), unfoldWords("D.C.")},
         "1 2 1(2) 3(2) 4 1 3 4"},
        {"fine_before_jump_ignored", {unfoldWords("Fine"), "", ""}, "1 2 3"},
        {"second_da_capo_ignored", {"", unfoldWords("D.C."), unfoldWords("D.C.")}, "1 2 1 2 3"},
        {"second_ending_without_repeat_never_played", {"", volta("2"), ""}, "1 3"},
        {"sound_attributes", {"<sound segno=\"s\"/>", "<sound dalsegno=\"s\"/>", ""}, "1 2 1 2 3"},
        {"coda_glyph_in_words",
         {"", unfoldWords("To Coda"), unfoldWords("D.C."), unfoldWords("\U0001D10C")},
         "1 2 3 1 2 4"},
    };
}

class UnfoldOrderTest : public testing::TestWithParam<OrderCase> {};

TEST_P(UnfoldOrderTest, MeasuresComeInPlaybackOrder)
{
    const OrderCase &c = GetParam();
    const Unfolded result = unfolded(scoreWith(partOf(c.marks)));
    // An order that was cut short could still begin correctly, so the flag is checked as well.
    EXPECT_FALSE(result.stats.capped);
    EXPECT_EQ(playbackOf(result.text).join(' ').toStdString(), c.order.toStdString());
    // Reads the rewritten text to its end to show that it is still well-formed XML. An error also
    // ends the loop, and hasError() then tells the two apart.
    QXmlStreamReader reader(result.text);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
}

// The case names end up in the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnfoldOrderTest, testing::ValuesIn(orderCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MusicXMLUnfolderTest, ScoreWithoutMarksPassesThroughByteForByte)
{
    // However long: 4500 bars without repeats are no reason to refuse a song.
    QStringList marks(4500, QString());
    // A direction whose words are no jump must not cause a rewrite either.
    marks[1] = unfoldWords("Allegro");
    const QByteArray text = scoreWith(partOf(marks)).toUtf8();
    const Unfolded result = unfolded(QString::fromUtf8(text));
    EXPECT_FALSE(result.stats.capped);
    // Compared as bytes, so even a changed space or quote would fail.
    EXPECT_EQ(result.text, text);
    EXPECT_EQ(result.stats.measuresOriginal, 4500);
    EXPECT_EQ(result.stats.measuresUnfolded, 4500);
}

TEST(MusicXMLUnfolderTest, RewrittenMeasuresCarryNumberSourceAndPass)
{
    // The order is 1 2 3 1 2 4: the first ending closes pass one and the second ending replaces it
    // in pass two.
    const QByteArray text =
        scoreWith(partOf({kForward, "", volta("1") + backward(), volta("2")})).toUtf8();
    const Unfolded result = unfolded(QString::fromUtf8(text));
    EXPECT_EQ(result.stats.repeatExpanded, 1);
    // Both endings count, the one played first and the one that takes its place.
    EXPECT_EQ(result.stats.voltaApplied, 2);
    const QString out = QString::fromUtf8(result.text);
    // Source measure 4 comes sixth, so it gets the number 6 and keeps the 4 in its source mark.
    EXPECT_TRUE(
        out.contains(QStringLiteral("<measure orvel-pass=\"2\" orvel-orig=\"4\" number=\"6\">")))
        << out.toStdString();
    // The barline signs are played out; the barlines themselves stay.
    EXPECT_FALSE(out.contains(QStringLiteral("<repeat")));
    EXPECT_FALSE(out.contains(QStringLiteral("<ending")));
}

TEST(MusicXMLUnfolderTest, EdgesOfTheMeasureMarks)
{
    // A single-quoted number is kept; a volta written with text stays.
    const QString body = note("C", 4, 4);
    // The measures are numbered 5 and 6 here, so a source mark taken from the position would show.
    const QString text = scoreWith(
        measure(body + kForward, " number='5'") +
        measure(body +
                    QStringLiteral("<barline><ending number=\"1\" type=\"start\">1.</ending>"
                                   "</barline>") +
                    backward(),
                " number=\"6\""));
    const QString out = QString::fromUtf8(unfolded(text).text);
    // A first pass has no pass mark, so only the source mark stands before the number.
    EXPECT_TRUE(out.contains(QStringLiteral("<measure orvel-orig=\"5\" number='5'>")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(">1.</ending>")));
}

TEST(MusicXMLUnfolderTest, StatisticsOfJumpsThatFindNoTarget)
{
    // The D.S. has no segno to return to, so no jump is made and the miss is counted.
    UnfoldStats ds =
        unfolded(scoreWith(partOf({"", unfoldWords("D.S.")}))).stats;
    EXPECT_EQ(ds.dsWithoutSegno, 1);
    UnfoldStats coda =
        unfolded(scoreWith(partOf({unfoldWords("To Coda"), unfoldWords("D.C."), ""})))
            .stats;
    // Here the D.C. does jump, and "To Coda" is the part that fails: one jump made, one coda not
    // found.
    EXPECT_EQ(coda.codaMissing, 1);
    EXPECT_EQ(coda.jumpsResolved, 1);
}

TEST(MusicXMLUnfolderTest, PartsWithEqualMeasureCountsUnfoldTogether)
{
    // Measures 1 and 2 are played twice, so 8 measures become 10.
    const QStringList marked = {kForward, backward(), "", "", "", "", "", ""};
    const QStringList plain(8, QString());
    // Splits the text where the second part begins, because playbackOf() reads one part at a time.
    auto parts = [](const QByteArray &text) {
        const QString s = QString::fromUtf8(text);
        const qsizetype second = s.indexOf(QStringLiteral("<part id=\"P2\""));
        return std::pair(playbackOf(s.left(second).toUtf8()).size(),
                         playbackOf(s.mid(second).toUtf8()).size());
    };
    const auto together = parts(
        unfolded(scoreWithParts(partOf(marked), partOf(plain))).text);
    EXPECT_EQ(together.first, 10);
    // The part without marks has the same 8 measures and must repeat with the other, or the two
    // would drift apart.
    EXPECT_EQ(together.second, 10);
    QStringList nine = plain;
    nine.append(QString());
    const auto apart =
        parts(unfolded(scoreWithParts(partOf(marked), partOf(nine))).text);
    EXPECT_EQ(apart.first, 10);
    // With 9 measures it cannot be matched to the marked part measure by measure, so it stays as
    // written while the marked part still unfolds to 10.
    EXPECT_EQ(apart.second, 9);
}

TEST(MusicXMLUnfolderTest, CapsOnMeasuresAndText)
{
    // A volta numbered 1 to 2000 with a backward repeat plays its section
    // 2000 times: 4000 measures, then the last one.
    QList<int64_t> numbers;
    for (int64_t i = 1; i <= 2000; ++i)
        numbers << i;
    // The marks are built directly here, without XML, so this part tests the order alone.
    UnfoldMeasureInfo start;
    start.forwardRepeat = true;
    UnfoldMeasureInfo passes;
    passes.endingStart = numbers;
    passes.endingEnds = true;
    passes.backwardRepeat = true;
    UnfoldStats exactly;
    // Two measures played 2000 times and one more make 4001, which is still accepted.
    EXPECT_EQ(UnfoldPlaybackOrder::compute({start, passes, {}}, exactly).size(), 4001);
    EXPECT_FALSE(exactly.capped);
    UnfoldStats over;
    // One more plain measure would make 4002. Only the flag matters here, not the order returned.
    UnfoldPlaybackOrder::compute({start, passes, {}, {}}, over);
    EXPECT_TRUE(over.capped);

    QStringList written;
    for (const int64_t n : numbers)
        written << QString::number(n);
    // The same volta as score text, with all 2000 numbers in one attribute.
    const QString manyPasses = volta(written.join(',')) + backward();
    MusicXMLParser capped;
    // Four measures, as in the case just above, but through the whole import: the flag must arrive
    // as an error.
    const MusicXMLImportResult tooMany = capped.parse(
        scoreWith(partOf({kForward, manyPasses, "", ""})).toUtf8(), QStringLiteral("a.xml"));
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.error->kind, MusicXMLError::Kind::TooManyMeasures);
    // The message tells the user the limit.
    EXPECT_TRUE(tooMany.error->text().contains(QStringLiteral("4000")));

    // The same repeats over a large section would write far more text than
    // any song needs: refused before any of it is built.
    const QString filler = QStringLiteral("<!--%1-->").arg(QString(60'000, u'x'));
    const QByteArray large = scoreWith(partOf({kForward + filler, manyPasses, ""})).toUtf8();
    EXPECT_TRUE(unfolded(QString::fromUtf8(large)).stats.tooLarge);
    MusicXMLParser parser;
    const MusicXMLImportResult refused = parser.parse(large, QStringLiteral("a.xml"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error->kind, MusicXMLError::Kind::UnfoldedTooLarge);
}

// Attributes a file already carries can never be taken for the unfolder's
// marks, nor collide with them.
TEST(MusicXMLUnfolderTest, MarksNeverCollideWithAttributesOfTheFile)
{
    // These are the names the unfolder would use by default, set here by the file itself.
    const QString foreign = QStringLiteral(" number=\"1\" orvel-orig=\"9\" orvel-pass=\"2\"");
    // Two verses on one note make the pass visible: each pass sings its own verse.
    const QString body =
        divisions(1) +
        note("C", 4, 4, lyric(QStringLiteral("あ"), "1") + lyric(QStringLiteral("か"), "2"));
    const QString repeated = scoreWith(measure(body + kForward + backward(), foreign));
    const Unfolded result = unfolded(repeated);
    // Both names move to another prefix together, so the file's attributes stay untouched beside
    // them.
    EXPECT_EQ(result.origAttribute, QStringLiteral("orvel1-orig"));
    EXPECT_EQ(result.passAttribute, QStringLiteral("orvel1-pass"));
    // An attribute name that occurs twice in a tag is an XML error, so a collision would show
    // here.
    QXmlStreamReader reader(result.text);
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();

    // From here on this variable hides the function unfolded() in the rest of the test.
    MusicXMLParser unfolded;
    const MusicXMLImportResult twice = unfolded.parse(repeated.toUtf8(), QStringLiteral("a.xml"));
    ASSERT_TRUE(twice.ok()) << twice.error->text().toStdString();
    QStringList lyrics;
    for (const NoteEvent &n : twice.document->tracks[0].notes)
        lyrics << n.lyric;
    // The first pass takes verse 1 and the second verse 2. Had the file's own pass of 2 been read,
    // both notes would sing か.
    EXPECT_EQ(lyrics, (QStringList{QStringLiteral("あ"), QStringLiteral("か")}));

    // Without repeats the file's own "pass" attribute is not read: verse 1.
    MusicXMLParser plain;
    const MusicXMLImportResult once =
        plain.parse(scoreWith(measure(body, foreign)).toUtf8(), QStringLiteral("a.xml"));
    ASSERT_TRUE(once.ok());
    EXPECT_EQ(once.document->tracks[0].notes[0].lyric, QStringLiteral("あ"));
}

TEST(MusicXMLUnfolderTest, MeasureMarksAreReadFromTheRawText)
{
    // Each case gives the marks of one measure and the complete record expected from them, so a
    // flag set by mistake fails the case too.
    const struct {
        const char *name;
        QString measure;
        UnfoldMeasureInfo expected;
    } cases[] = {
        {"repeat_times_clamped", backward("0"),
         [] {
             UnfoldMeasureInfo i;
             i.backwardRepeat = true;
             // Zero passes is raised to one.
             i.times = 1;
             return i;
         }()},
        {"repeat_times_unreadable", backward("2x"),
         [] {
             UnfoldMeasureInfo i;
             // "2x" is no number, so times keeps its default; the 2 in front is not used.
             i.backwardRepeat = true;
             return i;
         }()},
        {"ending_dotted_numbers", ending("1.2."),
         [] {
             UnfoldMeasureInfo i;
             // The dots only separate the numbers. The ending starts here but does not stop, so
             // endingEnds stays unset.
             i.endingStart = QList<int64_t>{1, 2};
             return i;
         }()},
        {"ending_range_is_two_numbers", ending("1-3"),
         [] {
             UnfoldMeasureInfo i;
             // The hyphen separates too: "1-3" gives 1 and 3, without the 2 in between.
             i.endingStart = QList<int64_t>{1, 3};
             return i;
         }()},
        {"ds_al_coda_is_no_to_coda", unfoldWords("D.S. al Coda"),
         [] {
             UnfoldMeasureInfo i;
             // The word "Coda" in a D.S. text says where the jump leads later; it marks neither a
             // coda nor a "To Coda" here.
             i.dalSegno = true;
             return i;
         }()},
        {"tocoda_attribute_is_no_coda", "<sound tocoda=\"c\"/>",
         [] {
             UnfoldMeasureInfo i;
             // The attribute name contains "coda", yet the coda flag must stay off, or the jump
             // would find its target in the measure it leaves from.
             i.toCoda = true;
             return i;
         }()},
        {"segno_glyphs", unfoldWords("\U0001D10B "),
         [] {
             UnfoldMeasureInfo i;
             // The segno sign counts when it is typed as a character, even with a space behind it.
             i.segno = true;
             return i;
         }()},
        {"coda_words", unfoldWords("(Coda 2:)"),
         [] {
             UnfoldMeasureInfo i;
             // Brackets, a number and a colon around the word do not keep it from being a coda.
             i.coda = true;
             return i;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnfoldMeasureInfo::analyze(measure(c.measure)), c.expected);
    }
}

} // namespace
} // namespace orvel::test
