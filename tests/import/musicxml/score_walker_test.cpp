// The streaming reader (survey, plan, walk) against the text-level steps it
// replaces: for every score it takes, the handlers must see the same song.
#include "../musicxml_fixture.h"
#include "import/musicxml/lyric_line_scanner.h"
#include "import/musicxml/musicxml_text_decoder.h"
#include "import/musicxml/musicxml_text_preparation.h"
#include "import/musicxml/musicxml_unfolder.h"
#include "import/musicxml/mxl_reader.h"
#include "import/musicxml/prepared_text_reader.h"
#include "import/musicxml/score_survey.h"
#include "import/musicxml/score_walker.h"
#include "import/musicxml/xml_bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>

namespace orvel::test {
namespace {

// What a handler is told, one line per element start or end, with the text
// an element holds (references resolved) and the measures' pass and number.
class Recorder : public ScoreEventHandler {
  public:
    // Writes a tag as one line, for example "<measure implicit=yes pass=... as=...", after closing
    // off the text before it. Attributes are looked up in the fixed order of the list, so their
    // order in the file makes no difference, and an attribute outside the list is not compared.
    bool startElement(const ScoreTag &tag) override
    {
        flush();
        QString line = u'<' + musicXMLElementName(tag.element());
        for (const char *name : {"id", "number", "type", "implicit", "tempo", "default-x"}) {
            // The text-level steps renumber played-out measures; the handlers
            // read a measure's number from the file (as= below) only.
            if (tag.element() == MusicXMLElement::Measure && std::strcmp(name, "number") == 0)
                continue;
            if (const std::optional<QString> value = tag.attribute(QLatin1StringView(name)))
                line += QStringLiteral(" %1=%2").arg(QLatin1StringView(name), *value);
        }
        // Two playings of one written measure can look alike in everything else, so the pass is
        // what shows that both readers are in the same playing.
        if (tag.element() == MusicXMLElement::Measure)
            line += QStringLiteral(" pass=%1 as=%2").arg(tag.measurePass()).arg(tag.measureNumber());
        lines.append(line);
        return true;
    }
    // Collects text until the next tag, so two readers that cut the same text into different
    // pieces still record the same line. With hasReferences set the bytes still hold references
    // such as &amp;, which are resolved here before they join the rest.
    bool characters(QByteArrayView utf8, bool hasReferences, bool) override
    {
        if (hasReferences)
            XmlBytes::appendResolved(utf8, false, m_text);
        else
            m_text += utf8;
        return true;
    }
    // The flush has to come first, or an element's text would be recorded after its own end line.
    bool endElement(MusicXMLElement element) override
    {
        flush();
        lines.append(QStringLiteral("</%1>").arg(musicXMLElementName(element)));
        return true;
    }

    QStringList lines;

  private:
    // Trimming drops the white space between tags, which then makes no line at all, and turns "
    // 1.5 " into "1.5". Clearing the buffer even when nothing was recorded keeps that white space
    // out of the next text.
    void flush()
    {
        const QString text = QString::fromUtf8(m_text).trimmed();
        if (!text.isEmpty())
            lines.append(text);
        m_text.clear();
    }
    // Kept as raw UTF-8 and decoded only in flush, so a character whose bytes arrive in two pieces
    // stays whole.
    QByteArray m_text;
};

// What one reader made of a score. readAsText and readStreaming both fill it, and
// expectSameReading compares it field by field.
struct Reading {
    QStringList events;
    QHash<int64_t, QSet<QString>> lyricKeys;
    int unitScale = 1;
    int64_t measuresUnfolded = 0;
    int64_t jumps = 0;
};

// The text-level way: regrouped, cut and played out as text, then read by QXmlStreamReader.
Reading readAsText(const QByteArray &utf8)
{
    // The inner call runs first: a timewise score is regrouped by part, and only then are the
    // ignored elements cut out. Unfolding comes last and works on that result.
    QString text = MusicXMLTextPreparation::stripIgnoredElementsText(
        MusicXMLTextPreparation::timewiseToPartwiseText(QString::fromUtf8(utf8)));
    // The text member is optional; when it is empty, the text from the step above is read as it
    // stands.
    const MusicXMLUnfolder::TextResult unfolded = MusicXMLUnfolder::unfoldText(text);
    if (unfolded.text)
        text = *unfolded.text;
    const QByteArray prepared = text.toUtf8();
    Reading reading;
    // The prepared bytes are read twice, once to record the events and once to gather the lyric
    // keys. Both runs get the attribute names that unfoldText returned, so they see the measures
    // in the same way.
    Recorder recorder;
    PreparedTextReader::run(prepared, recorder, unfolded.origAttribute, unfolded.passAttribute);
    LyricLineScanner scanner;
    PreparedTextReader::run(prepared, scanner, unfolded.origAttribute, unfolded.passAttribute);
    reading.events = recorder.lines;
    reading.lyricKeys = scanner.keysByPartOrdinal;
    // Taken from the played-out text when there is one, since text was replaced above.
    reading.unitScale = MusicXMLTextPreparation::decimalUnitScaleText(text);
    reading.measuresUnfolded = unfolded.stats.measuresUnfolded;
    reading.jumps = unfolded.stats.jumpsResolved;
    return reading;
}

// The survey either refuses the score, which gives an empty result here, or returns the layout
// that steers the walk. Lyric keys, unit scale and counts come straight from that layout; only the
// events need the walker.
std::optional<Reading> readStreaming(const QByteArray &utf8)
{
    const std::optional<ScoreLayout> layout = ScoreSurvey::read(utf8);
    if (!layout)
        return std::nullopt;
    Reading reading;
    Recorder recorder;
    // The layout was made from these same bytes and must be used with them alone.
    ScoreWalker(utf8, *layout, recorder).run();
    reading.events = recorder.lines;
    reading.lyricKeys = layout->lyricKeysByPartOrdinal;
    reading.unitScale = layout->unitScale;
    reading.measuresUnfolded = layout->stats.measuresUnfolded;
    reading.jumps = layout->stats.jumpsResolved;
    return reading;
}

// Runs both readers and compares them. The ASSERT leaves only this function, so a refused score
// fails its own case and the caller's loop goes on with the next.
void expectSameReading(const QByteArray &utf8)
{
    const std::optional<Reading> streaming = readStreaming(utf8);
    ASSERT_TRUE(streaming.has_value()) << "left to the text-level steps";
    const Reading text = readAsText(utf8);
    EXPECT_EQ(streaming->events, text.events);
    EXPECT_EQ(streaming->lyricKeys, text.lyricKeys);
    EXPECT_EQ(streaming->unitScale, text.unitScale);
    EXPECT_EQ(streaming->measuresUnfolded, text.measuresUnfolded);
    EXPECT_EQ(streaming->jumps, text.jumps);
}

QString walkerWords(const QString &text)
{
    return QStringLiteral("<direction><direction-type><words>%1</words></direction-type></direction>")
        .arg(text);
}

const QString kWalkerForward = QStringLiteral("<barline><repeat direction=\"forward\"/></barline>");
const QString kBackward = QStringLiteral("<barline><repeat direction=\"backward\"/></barline>");
// The ending starts and stops in the same barline, so it covers just the measure it is put in.
QString walkerVolta(const char *number)
{
    return QStringLiteral("<barline><ending number=\"%1\" type=\"start\"/>"
                          "<ending number=\"%1\" type=\"stop\"/></barline>")
        .arg(QLatin1StringView(number));
}

// Builds one measure per entry of marks, with the mark after the note; an empty entry gives a
// plain measure. Measures are numbered from 1 and lyrics from 0, so the third holds "l2" and
// number="3". As each lyric is different, the recorded events show which measure was played when.
QString bars(const QStringList &marks, const QString &lyricNumber = QStringLiteral("1"))
{
    QString out;
    for (qsizetype i = 0; i < marks.size(); ++i)
        out += measure(note("C", 4, 4, lyric(QStringLiteral("l%1").arg(i), lyricNumber)) + marks[i],
                       QStringLiteral(" number=\"%1\"").arg(i + 1));
    return out;
}

TEST(ScoreWalkerTest, ScoresReadAsTheTextLevelStepsReadThem)
{
    // The decimals 1.5, 0.25 and 0.5 stand inside these elements, so both readers have to agree on
    // whether each one counts towards the unit scale.
    const QString ignored = QStringLiteral(
        "<harmony><root><root-step>C</root-step></root><offset>1.5</offset></harmony><print/>"
        "<direction><direction-type><dynamics><f/></dynamics></direction-type></direction>"
        "<figured-bass><figure><figure-number>6</figure-number></figure><duration>0.25</duration>"
        "</figured-bass><direction><direction-type><wedge type=\"stop\"/></direction-type>"
        "<offset sound=\"yes\">0.5</offset></direction>");
    // Made uneven on purpose: the second measure lists P2 before P1, one id is in single quotes, a
    // line break stands between two measures, and P2 is empty in the third. P1 carries the forward
    // sign in measure 1 and the backward sign in measure 2, so regrouping and unfolding both have
    // work to do. The four-argument arg fills every %1 and %3, however often they occur.
    const QString timewise = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><score-timewise><part-list>"
        "<score-part id=\"P1\"/><score-part id=\"P2\"/></part-list>"
        "<measure number=\"1\"><part id=\"P1\">%1%2</part><part id='P2'>%3</part></measure>\n"
        "<measure number=\"2\" implicit=\"yes\"><part id=\"P2\">%3</part><part id=\"P1\">%1%4</part></measure>"
        "<measure number=\"3\"><part id=\"P1\">%1</part><part id=\"P2\"/></measure>"
        "</score-timewise>")
                                 .arg(note("C", 4, 4, lyric(QStringLiteral("a"))), kWalkerForward,
                                      note("E", 4, 4, lyric(QStringLiteral("b"), "2")), kBackward);
    // No case states the order it expects; the test only demands that both readers agree. In
    // repeat_with_voltas the signs ask for l0 l1 l0 l2 l3. Other cases aim at spelling: a jump
    // word written with references or followed by a comment, a measure number in single quotes
    // with &amp; in it, a duration with spaces around it, and text made of references and CDATA.
    const struct {
        const char *name;
        QString score;
    } cases[] = {
        {"repeat_with_voltas",
         scoreWith(bars({kWalkerForward, walkerVolta("1") + kBackward, walkerVolta("2"), QString()}))},
        {"segno_to_coda",
         scoreWith(bars({QString(), QStringLiteral("<direction><direction-type><segno/>"
                                                   "</direction-type></direction>"),
                         walkerWords(QStringLiteral("To Coda")), walkerWords(QStringLiteral("D.S. al Coda")),
                         QStringLiteral("<direction><direction-type><coda/></direction-type>"
                                        "</direction>"),
                         QString()}))},
        {"da_capo_al_fine",
         scoreWith(bars({QString(), walkerWords(QStringLiteral("Fine")), walkerWords(QStringLiteral("D.C. al Fine"))}))},
        {"words_as_written_not_resolved",
         scoreWith(bars({QString(), walkerWords(QStringLiteral("D&#46;C&#46;")),
                         walkerWords(QStringLiteral("D.C.<!-- c -->"))}))},
        {"parts_in_step",
         scoreWithParts(bars({kWalkerForward, kBackward, QString()}), bars({QString(), QString(), QString()}, "2"))},
        {"verses_per_pass",
         scoreWith(measure(divisions(1) + note("C", 4, 4, lyric(QStringLiteral("a"), "1") +
                                                              lyric(QStringLiteral("b"), "2")) +
                               kWalkerForward + kBackward,
                           QStringLiteral(" number='1&amp;'")))},
        {"ignored_elements_and_decimals",
         scoreWith(measure(divisions(2) + ignored + note("D", 4, 3) +
                           QStringLiteral("<note><grace make-time=\"2.5\"/><pitch><step>E</step>"
                                          "<octave>4</octave></pitch></note>") +
                           QStringLiteral("<note><pitch><step>F</step><octave>4</octave></pitch>"
                                          "<duration> 1.5 </duration></note>")))},
        {"comments_between_played_out_measures",
         scoreWith(bars({kWalkerForward, QString(), kBackward}).replace(QStringLiteral("</measure>"),
                                                                  QStringLiteral("</measure><!-- x -->\n")))},
        {"timewise", timewise},
        {"references_and_cdata",
         scoreWith(measure(note("G", 4, 4, QStringLiteral("<lyric><text>&#x3042;&amp;<![CDATA[x]]></text>"
                                                          "</lyric>"))))},
    };
    // The trace adds the case name to failures raised inside expectSameReading, which would
    // otherwise not say which score they belong to.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectSameReading(c.score.toUtf8());
    }
}

TEST(ScoreWalkerTest, CorpusScoresReadAsTheTextLevelStepsReadThem)
{
    // The path is set by the build. A machine without the corpus skips the test instead of failing
    // it.
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    int streamed = 0;
    for (const char *folder : {"musicxml", "mxl"}) {
        // Lists only the files directly in the folder, as subfolders are not asked for.
        QDirIterator it(root + u'/' + QString::fromLatin1(folder), QDir::Files);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray bytes = file.readAll();
            // These four bytes open a zip archive, so the score is unpacked before it is decoded.
            // If readScore returns anything but bytes, std::get throws and the test fails.
            if (bytes.startsWith("PK\x03\x04"))
                bytes = std::get<QByteArray>(MxlReader::readScore(bytes));
            const QByteArray utf8 = MusicXMLTextDecoder::decodeToUtf8(bytes);
            // A score the survey refuses is no failure here, as it is left to the text-level
            // steps. Only scores that pass are compared and counted.
            if (!ScoreSurvey::read(utf8))
                continue;
            SCOPED_TRACE(it.fileName().toStdString());
            expectSameReading(utf8);
            ++streamed;
        }
    }
    // Keeps the skip above honest: if the survey began to refuse most scores, the loop would
    // compare little and still pass. At least 71 must have been streamed.
    EXPECT_GT(streamed, 70);
}

// Scores whose text-level reading differs from what a tree of elements
// would give: these keep the text-level steps.
TEST(ScoreWalkerTest, ScoresTheTextLevelStepsWouldReadOtherwiseAreLeftToThem)
{
    // The loop runs from 0 to 64 inclusive, which makes 65 lyric lines numbered 1 to 65, one more
    // than the 64 in the case's name.
    QStringList keys;
    for (int k = 0; k <= 64; ++k)
        keys.append(lyric(QStringLiteral("x"), QString::number(k + 1)));
    // Several cases lie close to scores the test above accepts. The repeat sign is written as a
    // start and an end tag instead of one empty tag, the comment holds "<note>" instead of a plain
    // letter, and the slash stands inside an attribute value. A change that makes the survey
    // accept one of them needs proof that both readings then agree.
    const struct {
        const char *name;
        QString score;
    } cases[] = {
        {"element_between_repeated_measures",
         scoreWith(measure(note("C", 4, 4) + kWalkerForward) + QStringLiteral("<x/>") +
                   measure(note("D", 4, 4) + kBackward))},
        {"measure_inside_a_measure", scoreWith(measure(measure(note("C", 4, 4))))},
        {"repeat_sign_with_content_in_a_repeated_part",
         scoreWith(measure(note("C", 4, 4) +
                           QStringLiteral("<barline><repeat direction=\"backward\"></repeat></barline>")))},
        {"name_beginning_with_an_ignored_one_and_its_end_tag_later",
         scoreWith(measure(QStringLiteral("<direction><direction-type><harp-pedals><pedal-tuning>"
                                          "<pedal-step>D</pedal-step></pedal-tuning></harp-pedals>"
                                          "<pedal type=\"start\"></pedal></direction-type></direction>") +
                           note("C", 4, 4)))},
        {"ignored_element_with_a_slash_in_its_tag",
         scoreWith(measure(QStringLiteral("<credit page=\"1/2\"><credit-words>x</credit-words></credit>") +
                           note("C", 4, 4)))},
        {"decimal_whose_unit_depends_on_order",
         scoreWith(measure(note("C", 4, 4) + QStringLiteral("<forward><duration>1.00000015</duration></forward>")))},
        {"more_than_64_lyric_lines", scoreWith(measure(note("C", 4, 4, keys.join(QString()))))},
        {"markup_in_a_comment", scoreWith(measure(QStringLiteral("<!-- <note> -->") + note("C", 4, 4)))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the survey is asked. Its empty result is what makes readStreaming give up before
        // any walk starts.
        EXPECT_FALSE(ScoreSurvey::read(c.score.toUtf8()).has_value());
    }
}

// Compares the two decoders with each other, not with a written result, so a change to one has to
// be matched in the other.
TEST(ScoreWalkerTest, DecodingToUtf8MatchesDecodingToText)
{
    // FF FE is the byte order mark of little-endian UTF-16.
    QByteArray utf16 = QByteArray("\xFF\xFE", 2);
    const QString declared = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><a>\u3042</a>");
    // utf16() gives code units in the machine's own byte order, which has to be little-endian to
    // fit the mark above. size() counts units, so the length in bytes is twice that.
    utf16 += QByteArray(reinterpret_cast<const char *>(declared.utf16()), declared.size() * 2);
    // Covers a doubled UTF-8 mark, line ends as CR LF and as a lone CR, and declarations that
    // contradict the bytes, such as latin1 over UTF-8 text. Two more have a declaration that is
    // hard to delimit: one with ">" inside the encoding name, one that never closes.
    const QByteArray cases[] = {
        "<a>\xE3\x81\x82</a>",
        "\xEF\xBB\xBF\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<a/>\r",
        "<?xml version='1.0' encoding='utf-8'?><a/>",
        "  <?xml version=\"1.0\" encoding=\"latin1\"?><a>\xE3\x81\x82</a>",
        "<?xml version=\"1.0\" encoding=\"x>y\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"unclosed",
        utf16,
        "<a>\x82\xA0</a>", // Shift_JIS
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        // The text result is encoded again, so that both sides are UTF-8 bytes.
        EXPECT_EQ(MusicXMLTextDecoder::decodeToUtf8(bytes),
                  MusicXMLTextDecoder::decodeToText(bytes).toUtf8());
    }
}

} // namespace
} // namespace orvel::test
