#pragma once
// SVG drawings written in the encodings an XML reader decodes: declared in
// the XML declaration or told by a byte-order mark. Among them are UTF-7,
// which writes '&' as "+ACY-", and the EBCDIC code page IBM037, which
// writes it as the byte 0x50. Drawings that grow in the reader, by their
// entities or their document type, and everyday drawings with document
// types of their own.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <utility>
#include <vector>

namespace orvel::testing {

// The document (what follows the XML declaration) in `encoding`, after a
// declaration naming it. UTF-16 and UTF-32 are written whole in the byte
// order named, after a byte-order mark; IBM037 follows a declaration in
// ASCII, as a reader first reads it; UTF-7 writes each '&' shifted
// and '%' shifted ("+ACY-", "+ACU-"), as its encoders may, and the rest as
// ASCII. Empty when the encoding is unknown here.
inline QByteArray svgIn(const char *encoding, const QString &document)
{
    const QByteArray name(encoding);
    const QString declared = name.startsWith("UTF-16")   ? QStringLiteral("UTF-16")
                             : name.startsWith("UTF-32") ? QStringLiteral("UTF-32")
                                                         : QString::fromLatin1(name);
    const QString declaration = QStringLiteral("<?xml version='1.0' encoding='%1'?>").arg(declared);
    if (name == "UTF-7")
        return (declaration + document).toLatin1().replace("&", "+ACY-").replace("%", "+ACU-");
    if (name == "IBM037") {
        QStringEncoder ebcdic("IBM037");
        const QByteArray rest = ebcdic(document);
        return ebcdic.hasError() ? QByteArray() : declaration.toLatin1() + rest;
    }
    const bool withMark = name.startsWith("UTF-16") || name.startsWith("UTF-32");
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom
                                              : QStringConverter::Flag::Default);
    if (!encoder.isValid())
        return {};
    const QByteArray bytes = encoder(declaration + document);
    return encoder.hasError() ? QByteArray() : bytes;
}

// The encodings in which a reader may find '&' only in bytes other than
// 0x26, and those of the usual kinds.
inline const std::vector<const char *> &svgEncodings()
{
    static const std::vector<const char *> encodings = {
        "UTF-7", "IBM037", "UTF-16LE", "UTF-16BE", "UTF-32LE", "ISO-8859-1",
    };
    return encodings;
}

// A drawing of a red square of 64 x 64 whose one `<text>` holds `count`
// references to an entity of 4,000 letters: 300 of them make 1.2 MB of
// text from a file of a few kilobytes.
inline QString entityBombSvg(int count = 300)
{
    return QStringLiteral("<!DOCTYPE svg [<!ENTITY a '%1'>]>"
                          "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                          "<rect width='64' height='64' fill='red'/><text y='32'>%2</text></svg>")
        .arg(QString(4000, QLatin1Char('a')), QStringLiteral("&a;").repeated(count));
}

// A red square of 64 x 64 after `documentType`, with `body` after the
// square.
inline QString redSquareAfter(const QString &documentType, const QString &body = {})
{
    return documentType +
           QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
                          "<rect width='64' height='64' fill='red'/>") +
           body + QStringLiteral("</svg>");
}

// A drawing whose document type declares a parameter entity of a comment of
// 4,000 letters and refers to it `count` times inside itself: the reader
// expands each while it reads the type, 100,000 of them to 400 MB of
// declarations from a file of a few hundred bytes once packed.
inline QString parameterEntityBombSvg(int count = 100'000)
{
    return redSquareAfter(QStringLiteral("<!DOCTYPE svg [<!ENTITY % a '<!--") +
                          QString(4000, QLatin1Char('x')) + QStringLiteral("-->'>") +
                          QStringLiteral("%a;").repeated(count) + QStringLiteral("]>"));
}

// A drawing of `count` empty paths whose document type gives every path an
// outline of 4,000 characters by default (`fixed`: as "#FIXED"): the
// reader hands each path the outline, 100,000 of them 400 MB of it, though
// the file names no entity at all.
inline QString attributeDefaultBombSvg(int count = 100'000, bool fixed = false)
{
    const QString outline = QStringLiteral("M0 0") + QStringLiteral(" L1 1").repeated(800);
    return redSquareAfter(QStringLiteral("<!DOCTYPE svg [<!ATTLIST path d CDATA %1'%2'>]>")
                              .arg(fixed ? QStringLiteral("#FIXED ") : QString(), outline),
                          QStringLiteral("<path/>").repeated(count));
}

// A red square with its left half blue after `documentType`.
inline QString halfBlueSquareAfter(const QString &documentType, const QString &svgAttributes)
{
    return documentType + QStringLiteral("<svg %1 width='64' height='64'>"
                                         "<rect width='64' height='64' fill='red'/>"
                                         "<rect width='32' height='64' fill='blue'/></svg>")
                              .arg(svgAttributes);
}

// Everyday drawings with a document type, each named by what it shows: the
// plain SVG 1.1 type without an internal subset; the subset an illustration
// program writes, general entities naming the namespaces its attributes
// use, a comment before it; a subset of attribute lists without defaults,
// a comment and an element declaration.
inline std::vector<std::pair<const char *, QByteArray>> everydayDocumentTypeSvgs()
{
    const QString svg11 = QStringLiteral("<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                                         "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'>");
    const QString illustration =
        QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n"
                       "<!-- Generator: an illustration program -->\n"
                       "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "
                       "'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' [\n"
                       "\t<!ENTITY ns_extend 'http://ns.example.com/Extensibility/1.0/'>\n"
                       "\t<!ENTITY ns_graphs 'http://ns.example.com/Graphs/1.0/'>\n"
                       "\t<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">\n"
                       "\t<!ENTITY ns_xlink \"http://www.w3.org/1999/xlink\">\n"
                       "]>\n");
    const QString implied = QStringLiteral("<!DOCTYPE svg [\n"
                                           "  <!-- what the drawing's own elements take -->\n"
                                           "  <!ATTLIST svg xmlns:xlink CDATA #IMPLIED>\n"
                                           "  <!ATTLIST rect id ID #IMPLIED class CDATA #REQUIRED\n"
                                           "                 kind (plain|marked) #IMPLIED>\n"
                                           "  <!ELEMENT note (#PCDATA)>\n"
                                           "]>");
    const QString plainNamespaces = QStringLiteral("xmlns='http://www.w3.org/2000/svg'");
    return {
        {"SVG 1.1", halfBlueSquareAfter(svg11, plainNamespaces).toUtf8()},
        {"illustration program",
         halfBlueSquareAfter(illustration,
                             QStringLiteral("version='1.1' xmlns:x='&ns_extend;' "
                                            "xmlns:graph='&ns_graphs;' xmlns='&ns_svg;' "
                                            "xmlns:xlink='&ns_xlink;'"))
             .toUtf8()},
        {"implied attributes", halfBlueSquareAfter(implied, plainNamespaces).toUtf8()},
    };
}

// A drawing as editors write one: the SVG namespace named by an entity,
// a title in the language of its encoding, the square red with its left
// half blue.
inline QString everydaySvg(const QString &title)
{
    return QStringLiteral("<!DOCTYPE svg [<!ENTITY ns_svg 'http://www.w3.org/2000/svg'>]>"
                          "<svg xmlns='&ns_svg;' width='64' height='64'><title>%1</title>"
                          "<rect width='64' height='64' fill='red'/>"
                          "<rect width='32' height='64' fill='blue'/></svg>")
        .arg(title);
}

// Everyday drawings, each named by its encoding: UTF-8, UTF-16 after a
// byte-order mark, and the code pages of western and Japanese editors.
inline std::vector<std::pair<const char *, QByteArray>> everydaySvgs()
{
    const QString japanese = QStringLiteral("赤い四角");
    return {
        {"UTF-8", svgIn("UTF-8", everydaySvg(japanese))},
        {"UTF-16LE", svgIn("UTF-16LE", everydaySvg(japanese))},
        {"windows-1252", svgIn("windows-1252", everydaySvg(QStringLiteral("Carré rouge – 5 €")))},
        {"Shift_JIS", svgIn("Shift_JIS", everydaySvg(japanese))},
    };
}

} // namespace orvel::testing
