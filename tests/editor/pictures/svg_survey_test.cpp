#include "editor/pictures/svg_survey.h"

#include "editor/pictures/svg_encodings_fixture.h"
#include "support/gzipped.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace orvel {
namespace {

constexpr qint64 kSurveyedBytes = 1024 * 1024;

// A drawing of 64 x 64 holding `body`, with the SVG and XLink namespaces
// bound and "s" bound to SVG's again; `head` goes before it (a declaration,
// a document type).
QByteArray drawingOf(const QByteArray &body, const QByteArray &head = {})
{
    return head +
           "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
           "xmlns:s='http://www.w3.org/2000/svg' width='64' height='64'>" +
           body + "</svg>";
}

// The renderer loads the picture of every element named "image", whatever
// its prefix, from a file or from the `data:` URI its reference holds,
// with the reference read after entities are expanded and the text is
// trimmed; it also reads the style sheet an instruction names. The survey
// finds each; references the renderer never loads are left alone.
TEST(SvgSurveyTest, EveryFileTheRendererWouldLoadIsFound)
{
    const QByteArray entity = "<!DOCTYPE svg [<!ENTITY picture 'face.png'>]>";
    struct Case {
        const char *what;
        QByteArray text;
        bool namesOtherFiles;
    };
    const std::vector<Case> cases = {
        {"a file beside it", drawingOf("<image width='8' height='8' xlink:href='face.png'/>"),
         true},
        {"an absolute path", drawingOf("<image width='8' height='8' xlink:href='/tmp/face.png'/>"),
         true},
        {"a file URL", drawingOf("<image xlink:href='file:///tmp/face.png'/>"), true},
        {"a prefixed element", drawingOf("<s:image width='8' height='8' xlink:href='face.png'/>"),
         true},
        {"a reference after a space", drawingOf("<image xlink:href=' face.png'/>"), true},
        {"a reference made by an entity", drawingOf("<image xlink:href='&picture;'/>", entity),
         true},
        {"a reference made of character references",
         drawingOf("<image xlink:href='&#x66;ace.png'/>"), true},
        {"a plain href", drawingOf("<image href='face.png'/>"), true},
        {"an href of another prefix",
         drawingOf("<image xmlns:l='http://www.w3.org/1999/xlink' l:href='face.png'/>"), true},
        // The renderer takes only a lower-case "data" for embedded.
        {"an upper-case scheme", drawingOf("<image xlink:href='DATA:image/png;base64,AAAA'/>"),
         true},
        {"a file whose name starts as data", drawingOf("<image xlink:href='database.png'/>"), true},
        {"an image without a size", drawingOf("<image xlink:href='face.png'/>"), true},
        {"an image inside the definitions",
         drawingOf("<defs><pattern id='p'><image xlink:href='face.png'/></pattern></defs>"), true},
        {"a style sheet",
         "<?xml version='1.0'?><?xml-stylesheet type='text/css' href='look.css'?>" +
             drawingOf("<rect width='8' height='8'/>"),
         true},

        {"an embedded picture", drawingOf("<image xlink:href='data:image/png;base64,AAAA'/>"),
         false},
        {"a link", drawingOf("<a xlink:href='face.png'><rect width='8' height='8'/></a>"), false},
        {"a use of an element",
         drawingOf("<defs><rect id='r' width='8' height='8'/></defs><use xlink:href='#r'/>"),
         false},
        {"a gradient naming another",
         drawingOf("<defs><linearGradient id='a'/><linearGradient id='b' xlink:href='#a'/></defs>"
                   "<rect fill='url(#b)' width='8' height='8'/>"),
         false},
        {"an image of no reference", drawingOf("<image width='8' height='8' xlink:href=' '/>"),
         false},
        {"a reference on another element", drawingOf("<foreignObject xlink:href='face.png'/>"),
         false},
    };
    for (const Case &c : cases) {
        const SvgSurvey survey = SvgSurvey::of(c.text, kSurveyedBytes);
        EXPECT_TRUE(survey.readable) << c.what;
        EXPECT_EQ(survey.namesOtherFiles, c.namesOtherFiles) << c.what;
        EXPECT_EQ(survey.withinBounds(kSurveyedBytes), !c.namesOtherFiles) << c.what;
    }
}

// Compressed text is read unpacked, a document the renderer stops reading
// at a fault is refused whatever it named before the fault, and a text over
// the limit, as written or as its entities can expand it, is not read at
// all.
TEST(SvgSurveyTest, TheTextIsReadAsTheRendererReadsIt)
{
    const QByteArray naming = drawingOf("<image xlink:href='face.png'/>");
    const SvgSurvey packed = SvgSurvey::of(test::gzipped(naming), kSurveyedBytes);
    EXPECT_TRUE(packed.readable);
    EXPECT_TRUE(packed.namesOtherFiles);
    EXPECT_EQ(packed.textBytes, naming.size());

    const SvgSurvey broken =
        SvgSurvey::of(drawingOf("<rect width='8' height='8'>"), kSurveyedBytes);
    EXPECT_FALSE(broken.readable);
    EXPECT_FALSE(broken.withinBounds(kSurveyedBytes));

    // 300 references to an entity of 4,000 letters: 1.2 MB of text in one
    // attribute from a file of 5 kilobytes.
    const QByteArray entityOf4000 = "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(4000, 'a') + "'>]>";
    const SvgSurvey expanding = SvgSurvey::of(
        drawingOf("<desc class='" + QByteArray("&a;").repeated(300) + "'/>", entityOf4000),
        kSurveyedBytes);
    EXPECT_GT(expanding.entityBytes, kSurveyedBytes);
    EXPECT_FALSE(expanding.withinBounds(kSurveyedBytes));
    // Entities naming the namespaces, as some editors write them, and
    // character references by the thousand add little.
    const QByteArray namespaces = "<!DOCTYPE svg [<!ENTITY ns_svg 'http://www.w3.org/2000/svg'>"
                                  "<!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>]>";
    const SvgSurvey named =
        SvgSurvey::of(namespaces + "<svg xmlns='&ns_svg;' xmlns:xlink='&ns_xlink;'><text>" +
                          QByteArray("&#x3042;&amp;").repeated(10'000) + "</text></svg>",
                      kSurveyedBytes);
    EXPECT_TRUE(named.withinBounds(kSurveyedBytes));
    EXPECT_EQ(named.entityBytes, 2 * QByteArray("http://www.w3.org/1999/xlink").size());

    const QByteArray comment = "<!--" + QByteArray(kSurveyedBytes, 'x') + "-->";
    const SvgSurvey longText = SvgSurvey::of(drawingOf(comment), kSurveyedBytes);
    EXPECT_EQ(longText.textBytes, kSurveyedBytes + 1);
    EXPECT_FALSE(longText.withinBounds(kSurveyedBytes));
}

// Entity references are counted in the characters the reader decodes,
// whatever encoding the text declares or its byte-order mark tells: a
// bomb is refused at its document type, before any reference is expanded,
// written plain or compressed. Drawings in the usual encodings, a
// namespace entity among their references, are read.
TEST(SvgSurveyTest, ReferencesAreCountedInTheEncodingTheTextIsReadIn)
{
    for (const char *encoding : testing::svgEncodings()) {
        SCOPED_TRACE(encoding);
        const QByteArray bomb = testing::svgIn(encoding, testing::entityBombSvg());
        ASSERT_FALSE(bomb.isEmpty());
        ASSERT_LT(bomb.size(), 32 * 1024) << "a small file";
        if (QByteArrayView(encoding) == "UTF-7" || QByteArrayView(encoding) == "IBM037")
            ASSERT_FALSE(bomb.contains('&')) << "no '&' in the bytes";
        for (const QByteArray &form : {bomb, test::gzipped(bomb)}) {
            const SvgSurvey survey = SvgSurvey::of(form, kSurveyedBytes);
            EXPECT_GE(survey.entityBytes, 300 * 4000);
            EXPECT_FALSE(survey.readable) << "not read past its document type";
            EXPECT_FALSE(survey.withinBounds(kSurveyedBytes));
        }
    }

    for (const auto &[encoding, drawing] : testing::everydaySvgs()) {
        SCOPED_TRACE(encoding);
        ASSERT_FALSE(drawing.isEmpty());
        const SvgSurvey survey = SvgSurvey::of(drawing, kSurveyedBytes);
        EXPECT_TRUE(survey.withinBounds(kSurveyedBytes));
        EXPECT_EQ(survey.entityBytes, QByteArray("http://www.w3.org/2000/svg").size());
    }
}

// A document type that can grow the text in the reader is refused before the
// reader reads it: a parameter entity, which the reader would expand while
// it reads the type (100,000 references took ten seconds and more than a
// gigabyte), and an attribute list giving a default, which it would hand to
// every element it names; plain or compressed, in any encoding the reader
// decodes, EBCDIC and UTF-7 spelling "<" or "%" in other bytes. Everyday
// document types pass.
TEST(SvgSurveyTest, ADocumentTypeThatCanGrowTheTextIsRefusedBeforeItIsRead)
{
    const struct {
        const char *what;
        QString drawing;
    } bombs[] = {
        {"a parameter entity", testing::parameterEntityBombSvg()},
        {"an attribute default", testing::attributeDefaultBombSvg()},
        {"a fixed attribute default", testing::attributeDefaultBombSvg(100'000, true)},
        {"a parameter entity after white space",
         testing::redSquareAfter(QStringLiteral("<!DOCTYPE svg [<!ENTITY\n\t%\ta 'x'>%a;]>"))},
        {"a parameter entity after a comment and an instruction",
         testing::redSquareAfter(
             QStringLiteral("<!DOCTYPE svg [<!-- ] --><?note ]>?><!ENTITY % a 'x'>]>"))},
        {"an attribute default after a general entity naming a list",
         testing::redSquareAfter(
             QStringLiteral("<!DOCTYPE svg [<!ENTITY e '<!ATTLIST x'><!ATTLIST g id ID #IMPLIED "
                            "fill CDATA \"red\">]>"))},
        {"a second document type",
         testing::redSquareAfter(
             QStringLiteral("<!-- <!DOCTYPE svg> --><!DOCTYPE svg [<!ENTITY % a 'x'>]>"))},
        {"a document type inside another's literal",
         testing::redSquareAfter(QStringLiteral(
             "<!-- <!DOCTYPE x \" --><!DOCTYPE svg [<!ENTITY % a 'x'>]><!-- \" -->"))},
        {"a document type named in a comment of the subset",
         testing::redSquareAfter(
             QStringLiteral("<!DOCTYPE svg [<!-- <!DOCTYPE x> --><!ENTITY % a 'x'>%a;]>"))},
    };
    for (const auto &bomb : bombs) {
        SCOPED_TRACE(bomb.what);
        const QByteArray bytes = bomb.drawing.toUtf8();
        for (const QByteArray &form : {bytes, test::gzipped(bytes)}) {
            QElapsedTimer timer;
            timer.start();
            const SvgSurvey survey = SvgSurvey::of(form, kSurveyedBytes);
            // Reading the type alone took seconds: this is a ceiling.
            EXPECT_LT(timer.elapsed(), 1000);
            EXPECT_TRUE(survey.documentTypeGrows);
            EXPECT_FALSE(survey.readable) << "not read past its document type";
            EXPECT_FALSE(survey.withinBounds(kSurveyedBytes));
        }
    }

    for (const char *encoding : testing::svgEncodings()) {
        SCOPED_TRACE(encoding);
        const QByteArrayView name(encoding);
        const struct {
            QString drawing;
            const char *inAscii;
            // The encoding writes it in other bytes.
            bool hidden;
        } small[] = {
            {testing::parameterEntityBombSvg(50), "%a;", name == "UTF-7" || name == "IBM037"},
            {testing::attributeDefaultBombSvg(50), "<!ATTLIST", name == "IBM037"},
        };
        for (const auto &bomb : small) {
            const QByteArray bytes = testing::svgIn(encoding, bomb.drawing);
            ASSERT_FALSE(bytes.isEmpty());
            if (bomb.hidden)
                ASSERT_FALSE(bytes.contains(bomb.inAscii));
            const SvgSurvey survey = SvgSurvey::of(bytes, kSurveyedBytes);
            EXPECT_TRUE(survey.documentTypeGrows) << bomb.inAscii;
            EXPECT_FALSE(survey.withinBounds(kSurveyedBytes));
        }
    }

    for (const auto &[what, drawing] : testing::everydayDocumentTypeSvgs()) {
        SCOPED_TRACE(what);
        const SvgSurvey survey = SvgSurvey::of(drawing, kSurveyedBytes);
        EXPECT_FALSE(survey.documentTypeGrows);
        EXPECT_TRUE(survey.withinBounds(kSurveyedBytes));
    }
}

// Each embedded picture is decoded as the renderer decodes it: from what
// follows the last "base64," whatever type the URI names, spaces and line
// breaks left out; a URI of percent-encoded bytes gives what follows its
// comma.
TEST(SvgSurveyTest, EmbeddedPicturesAreDecodedAsTheRendererDecodesThem)
{
    const QByteArray picture = "\x89PNG\r\n\x1a\n and more";
    const QByteArray base64 = picture.toBase64();
    const QByteArray split = base64.left(8) + "\n  " + base64.mid(8);
    const SvgSurvey survey =
        SvgSurvey::of(drawingOf("<image xlink:href='data:image/png;base64," + base64 +
                                "'/>"
                                "<image xlink:href='data:text/plain;base64," +
                                split +
                                "'/>"
                                "<image xlink:href='  data:;base64,bm90;base64," +
                                base64 +
                                "'/>"
                                "<image xlink:href='data:image/svg+xml,%3Csvg%2F%3E'/>"),
                      kSurveyedBytes);
    EXPECT_TRUE(survey.withinBounds(kSurveyedBytes));
    EXPECT_EQ(survey.embedded,
              (QList<QByteArray>{picture, picture, picture, QByteArray("<svg/>")}));
}

} // namespace
} // namespace orvel
