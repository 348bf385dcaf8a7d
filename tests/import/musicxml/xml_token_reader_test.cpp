/*
 * Runs the same XML through XmlTokenReader and through QXmlStreamReader, flattens what each one
 * reports to the same list of lines, and compares the lists. Where XmlTokenReader answers Unsure
 * its list ends in the bare word "unsure", and where Qt finds a fault its list ends in "error";
 * the tests use these two markers to tell agreement, refusal and broken XML apart. The same
 * comparison then runs over a folder of scores, when that folder is present.
 */
#include "import/musicxml/xml_bytes.h"
#include "import/musicxml/xml_token_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// The elements and text of a document as one line each: "<name a=v b=w>",
// "</name>", and the text between two tags (references resolved) when it is
// not only blanks. The same form for both readers.
QStringList tokensOf(const QByteArray &xml)
{
    QStringList lines;
    // Text is gathered as raw UTF-8 and decoded only at the next tag or at the end, because one
    // run of text can arrive in pieces: "a<!--x--> b" has to come out as the single line 'a b'.
    QByteArray text;
    // Blank as QString::trimmed sees it (no-break spaces too), as below.
    auto flushText = [&] {
        const QString decoded = QString::fromUtf8(text);
        if (!decoded.trimmed().isEmpty())
            lines.append(QStringLiteral("'%1'").arg(decoded));
        text.clear();
    };
    XmlTokenReader reader = XmlTokenReader::document(xml);
    while (true) {
        switch (reader.next()) {
        case XmlTokenReader::Token::End:
            flushText();
            return lines;
        case XmlTokenReader::Token::Unsure:
            // The marker is bare, while text lines are quoted and tag lines begin with '<', so no
            // content of a document can imitate it. Text still waiting is dropped, and the marker
            // is the last line of the list.
            lines.append(QStringLiteral("unsure"));
            return lines;
        case XmlTokenReader::Token::StartTag: {
            flushText();
            QString line = u'<' + QString::fromUtf8(reader.name());
            XmlTokenReader::AttributeCursor cursor(reader.attributes());
            QByteArrayView name;
            QByteArrayView raw;
            // The cursor hands out the value in its raw form, so it is resolved here to match what
            // Qt returns from value().
            while (cursor.next(name, raw))
                line += u' ' + QString::fromUtf8(name) + u'=' + XmlBytes::resolvedAttribute(raw);
            lines.append(line + u'>');
            break;
        }
        case XmlTokenReader::Token::EndTag:
            flushText();
            lines.append(QStringLiteral("</%1>").arg(QString::fromUtf8(reader.name())));
            break;
        case XmlTokenReader::Token::Text:
            // Bytes without references are copied as they are. The & in a CDATA section such as
            // <![CDATA[c&d]]> is plain content and must not be taken for the start of a reference.
            if (reader.hasReferences())
                XmlBytes::appendResolved(reader.text(), false, text);
            else
                text += reader.text().toByteArray();
            break;
        }
    }
}

QStringList qtTokensOf(const QByteArray &xml)
{
    QStringList lines;
    QString text;
    auto flushText = [&] {
        if (!text.trimmed().isEmpty())
            lines.append(QStringLiteral("'%1'").arg(text));
        text.clear();
    };
    QXmlStreamReader reader(xml);
    // With namespace processing on, Qt keeps xmlns:p="u" out of the attribute list and refuses
    // undeclared prefixes. Turned off, names and attributes come as written, which is the form
    // tokensOf produces.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            flushText();
            QString line = u'<' + reader.qualifiedName().toString();
            for (const QXmlStreamAttribute &a : reader.attributes())
                line += u' ' + a.qualifiedName().toString() + u'=' + a.value().toString();
            lines.append(line + u'>');
            break;
        }
        case QXmlStreamReader::EndElement:
            flushText();
            lines.append(QStringLiteral("</%1>").arg(reader.qualifiedName().toString()));
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        // Comments, processing instructions, the DTD and the document start leave the gathered
        // text alone, so text on both sides of a comment joins as it does in tokensOf.
        default:
            break;
        }
    }
    // atEnd() is also true after a fault, so the loop stops there and the marker becomes the last
    // line, behind the lines read before the fault.
    if (reader.hasError())
        lines.append(QStringLiteral("error"));
    return lines;
}

TEST(XmlTokenReaderTest, ReadsWhatTheGeneralReaderReadsTheSameWay)
{
    // The long first document packs in the finer rules. In a="x\ny\tz&#10;w" the literal newline
    // and tab become spaces while &#10; stays a newline, and <tie type="start"/> has to give both
    // a start and an end line.
    const char *const documents[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">\n"
        "<score-partwise version='3.1'><!-- a comment --><?app data?>"
        "<part id=\"P1\"><lyric number=\"1\"><text>&#x3042;&amp;&lt;&gt;&quot;&apos;&#65;</text>"
        "</lyric><words xml:lang=\"en\">a<!--x--> b<![CDATA[c&d]]></words><tie type=\"start\"/>"
        "<e a=\"x\ny\tz&#10;w\"   b = 'q\"r' /></part></score-partwise>\n<!-- after -->",
        "<a>\xE3\x81\x82 \xF0\x9D\x84\x8B</a>",
        "<a.b-c_d xmlns:p=\"u\"><p:e/></a.b-c_d  >",
        "<?xml version='1.0'?><a/>",
    };
    for (const char *document : documents) {
        SCOPED_TRACE(document);
        const QStringList tokens = tokensOf(document);
        EXPECT_FALSE(tokens.contains(QStringLiteral("unsure"))) << tokens.join(u' ').toStdString();
        EXPECT_EQ(tokens, qtTokensOf(document));
    }
}

// What it leaves to the general reader: every fault of the XML, and the
// constructs it would read otherwise than QXmlStreamReader or the text-level
// steps do.
TEST(XmlTokenReaderTest, LeavesTheRestToTheGeneralReader)
{
    const struct {
        const char *document;
        // Keeps the table true to Qt: a row marked false must be read by QXmlStreamReader without
        // an error, so the refusal there is XmlTokenReader's own choice.
        bool broken; // QXmlStreamReader refuses it too
    } cases[] = {
        {"<a>x]]>y</a>", true},
        {"<a b=\"1\" b=\"2\"/>", true},
        {"<a><!-- x -- y --></a>", true},
        {"<?xml version=\"1.1\"?><a/>", true},
        {"<a b=\"1\"c=\"2\"/>", true},
        {"<a>x\x01y</a>", true},
        {"<a>x\xEF\xBF\xBEy</a>", true},
        {"<a>&#0;</a>", true},
        {"<a>&#xD800;</a>", true},
        {"<a>&foo;</a>", true},
        {"<a><?xml version=\"1.0\"?></a>", true},
        {"<a:b:c/>", true},
        {"<a b=\"<\"/>", true},
        {"x<a/>", true},
        {"<a/>x", true},
        {"<a/><b/>", true},
        {"<a>", true},
        {"<a></b>", true},
        {"", true},
        {" <?xml version=\"1.0\"?><a/>", true},
        {"<!DOCTYPE a PUBLIC \"-//X{//EN\" \"x.dtd\"><a/>", true},
        {"<?xml version=\"1.0\" standalone=\"maybe\"?><a/>", true},
        // Well-formed, but read otherwise here than by the general reader or
        // the text-level steps.
        {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false},
        {"<!DOCTYPE a PUBLIC \"-//X//EN\" \"x.dtd\"><a>&nbsp;</a>", false},
        {"<a><!-- <b> --></a>", false},
        {"<a b=\">\"/>", false},
        {"<\xE3\x81\x82/>", false},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false},
        {"<a><?xml-stylesheet href=\"s.css\"?></a>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document);
        // value() returns an empty string for an index outside the list, so a reader that gave no
        // lines at all would fail the comparison instead of tripping an assertion.
        EXPECT_EQ(tokensOf(c.document).value(tokensOf(c.document).size() - 1),
                  QStringLiteral("unsure"));
        EXPECT_EQ(qtTokensOf(c.document).contains(QStringLiteral("error")), c.broken);
    }

    // More than 512 elements deep is the general reader's too.
    const QByteArray deep = QByteArray("<a>").repeated(513) + QByteArray("</a>").repeated(513);
    EXPECT_EQ(tokensOf(deep).constLast(), QStringLiteral("unsure"));
    // The limit includes 512 itself, so the two documents sit on either side of it.
    const QByteArray allowed = QByteArray("<a>").repeated(512) + QByteArray("</a>").repeated(512);
    EXPECT_NE(tokensOf(allowed).constLast(), QStringLiteral("unsure"));
}

TEST(XmlTokenReaderTest, CorpusScoresReadAsTheGeneralReaderReadsThem)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS "/musicxml");
    if (!QDir(root).exists())
        GTEST_SKIP() << "shared corpus not present";
    QDirIterator it(root, QDir::Files);
    int read = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Only UTF-8 text without carriage returns reaches the reader as it is.
        if (!QUtf8StringView(bytes).isValidUtf8() || bytes.contains('\r') ||
            bytes.startsWith("\xEF\xBB\xBF"))
            continue;
        const QStringList tokens = tokensOf(bytes);
        // Declining a score is allowed here; only scores read to the end have to match Qt.
        if (tokens.constLast() == u"unsure")
            continue;
        SCOPED_TRACE(it.fileName().toStdString());
        EXPECT_EQ(tokens, qtTokensOf(bytes));
        ++read;
    }
    // Without this count the test would pass even if every file had been skipped.
    EXPECT_GT(read, 0);
}

} // namespace
} // namespace orvel
