/*
 * Checks that the event reader refuses XML whose doctype declares an entity before any element or
 * text reaches the handler, while a doctype that only names a public DTD reads normally.
 * CountingHandler adds up what arrives, so zero counts show that nothing was handed over. Two
 * builders put entity references where a body has its '@'. The last test writes such bodies to
 * files and expects the MusicXML, ccs and vsqx readers behind ZipImport::importScore to report
 * them as broken.
 */
#include "import/musicxml/xml_event_reader.h"

#include "import/ccs/ccs_parser.h"
#include "import/musicxml/musicxml_error.h"
#include "import/zip_import.h"
#include "import/vsqx/vsqx_parser.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// Counts what a pass hands over, so a test sees whether anything expanded.
class CountingHandler : public XmlEventHandler {
  public:
    bool startElement(const QString &, const Attributes &attributes) override
    {
        ++elements;
        // Attribute values count too, since an entity can be referenced there as well as in text.
        for (const QString &value : attributes)
            received += value.size();
        return true;
    }
    bool characters(const QString &text) override
    {
        received += text.size();
        return true;
    }
    void fatalError(qint64 line) override { brokenAt = line; }

    int64_t elements = 0;
    // 64 bits wide because the nested entities would come to 3,000,000,000 characters, more than a
    // signed 32-bit number holds.
    int64_t received = 0; // characters, in text and attribute values
    // Stays empty until fatalError is called, so "no error" differs from an error at any line
    // number.
    std::optional<qint64> brokenAt;
};

// One 4,000-character entity referenced 25,000 times: a 100-million-character
// text from a file of about 100 KB.
QByteArray manyReferences(const QByteArray &root, const QByteArray &around)
{
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY e \"" +
                     QByteArray(4000, 'a') + "\">]>";
    // Only the first '@' is replaced, and around must contain one.
    const qsizetype at = around.indexOf('@');
    return xml + around.left(at) + QByteArray("&e;").repeated(25'000) + around.mid(at + 1);
}

// Ten levels, each ten references to the level below.
QByteArray nestedEntities(const QByteArray &root, const QByteArray &around)
{
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [<!ENTITY l0 \"lol\">";
    // Each level is ten times as long as the one below: l0 has 3 characters, l1 has 30, and l9
    // would have 3 × 10^9. The body itself needs just one reference, to l9.
    for (int level = 1; level <= 9; ++level)
        xml += "<!ENTITY l" + QByteArray::number(level) + " \"" +
               ("&l" + QByteArray::number(level - 1) + ";").repeated(10) + "\">";
    const qsizetype at = around.indexOf('@');
    return xml + "]>" + around.left(at) + "&l9;" + around.mid(at + 1);
}

TEST(XmlEventReaderTest, DeclaredEntitiesAreRefusedBeforeAnyExpands)
{
    // The plain a="x" and the two elements would be counted if reading got as far as the root, so
    // the zeros below also rule out a late refusal. The small cases show that the declaration is
    // what counts, not the expanded size.
    const QByteArray body = "<r a=\"x\"><t>@</t></r>";
    const struct {
        const char *what;
        QByteArray xml;
    } cases[] = {
        {"many references to one large entity", manyReferences("r", body)},
        {"nested entities", nestedEntities("r", body)},
        {"an entity used once",
         "<!DOCTYPE r [<!ENTITY x \"hello\">]><r a=\"&x;\"><t>&x;</t></r>"},
        {"an outside entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><t>&x;</t></r>"},
        {"a parameter entity", "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY x 'hi'>\"> %p;]><r><t>&x;</t></r>"},
    };
    for (const auto &c : cases) {
        CountingHandler handler;
        EXPECT_EQ(XmlEventReader::run(c.xml, handler), XmlEventReader::Outcome::Broken) << c.what;
        EXPECT_TRUE(handler.brokenAt) << c.what;
        EXPECT_EQ(handler.elements, 0) << c.what;
        EXPECT_EQ(handler.received, 0) << c.what;
    }
}

TEST(XmlEventReaderTest, APublicDoctypeReadsAndAnUndeclaredEntityAddsNothing)
{
    // What notation programs write: a public DTD that is never fetched.
    const QByteArray xml =
        "<?xml version=\"1.0\"?><!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 4.0 "
        "Partwise//EN\" \"http://www.musicxml.org/dtds/partwise.dtd\"><r><t>a&nbsp;b</t></r>";
    CountingHandler handler;
    EXPECT_EQ(XmlEventReader::run(xml, handler), XmlEventReader::Outcome::Finished);
    EXPECT_EQ(handler.elements, 2);
    // Just "a" and "b": the undeclared &nbsp; between them adds no character and does not stop the
    // reading.
    EXPECT_EQ(handler.received, 2);
}

class XmlReadersTest : public ::testing::Test {
  protected:
    // Goes through a real file because importScore takes a path. The open is checked with EXPECT,
    // as ASSERT cannot be used in a function that returns a value.
    ScoreImportResult import(const char *name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out what is still buffered, so the import finds the whole file.
        file.close();
        return ZipImport::importScore(path);
    }

    // Each test gets its own folder, which is deleted with its files when the fixture goes.
    QTemporaryDir m_dir;
};

// Every reader built on the event reader calls such a file damaged; the same
// body without the declarations opens.
TEST_F(XmlReadersTest, MusicXMLCeVIOAndVocaloidCallEntityBombsDamaged)
{
    // root must equal the body's outermost element, since it becomes the doctype name. The ccs
    // body has its '@' in an attribute, the other two in text, so both places are covered. Errors
    // are kept as int because the three readers have separate enums.
    const struct {
        const char *file;
        QByteArray root;
        QByteArray body; // '@' is where the lyric goes
        const char *reader;
        int error;
    } formats[] = {
        {"song.musicxml", "score-partwise",
         "<score-partwise><part-list><score-part id=\"P1\"/></part-list><part id=\"P1\">"
         "<measure number=\"1\"><attributes><divisions>1</divisions></attributes><note><pitch>"
         "<step>C</step><octave>4</octave></pitch><duration>4</duration><lyric><text>@</text>"
         "</lyric></note></measure></part></score-partwise>",
         "musicxml", int(MusicXMLError::Kind::BrokenXML)},
        {"song.ccs", "Scenario",
         "<Scenario><Sequence><Scene><Units><Unit Category=\"SingerSong\"><Song><Score>"
         "<Note Clock=\"0\" PitchStep=\"0\" PitchOctave=\"4\" Duration=\"960\" Lyric=\"@\"/>"
         "</Score></Song></Unit></Units></Scene></Sequence></Scenario>",
         "ccs", int(CCSParser::ParseError::invalidXML)},
        {"song.vsqx", "vsq4",
         "<vsq4><masterTrack><resolution>480</resolution></masterTrack><vsTrack><vsPart><t>0</t>"
         "<note><t>0</t><dur>480</dur><n>60</n><y>@</y></note></vsPart></vsTrack></vsq4>",
         "vsqx", int(VSQXParser::ParseError::Kind::invalidXML)},
    };
    for (const auto &f : formats) {
        SCOPED_TRACE(f.file);
        // A copy, because replace changes the array in place and f.body is needed again for the
        // bombs.
        QByteArray plain = f.body;
        // Shows that the body opens when it has no declarations, so the failures below come from
        // the entities.
        EXPECT_TRUE(import(f.file, plain.replace('@', "ら")).ok());
        for (const QByteArray &bomb : {manyReferences(f.root, f.body), nestedEntities(f.root, f.body)}) {
            const ScoreImportResult result = import(f.file, bomb);
            // Has to stop here on success, as the next lines read through result.error.
            ASSERT_FALSE(result.ok());
            // The reader's code shows that the file got as far as the intended reader and was
            // refused there.
            EXPECT_EQ(result.error->readerCode, QString::fromLatin1(f.reader));
            EXPECT_EQ(result.error->readerErrorCode, f.error);
        }
    }
}

} // namespace
} // namespace orvel
