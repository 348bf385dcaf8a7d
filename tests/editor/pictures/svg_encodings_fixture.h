#pragma once
// SVG drawings written in the encodings an XML reader decodes: declared in
// the XML declaration or told by a byte-order mark. Among them are UTF-7,
// which writes '&' as "+ACY-", and the EBCDIC code page IBM037, which
// writes it as the byte 0x50.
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
// ("+ACY-"), as its encoders may, and the rest as ASCII. Empty when the
// encoding is unknown here.
inline QByteArray svgIn(const char *encoding, const QString &document)
{
    const QByteArray name(encoding);
    const QString declared = name.startsWith("UTF-16")   ? QStringLiteral("UTF-16")
                             : name.startsWith("UTF-32") ? QStringLiteral("UTF-32")
                                                         : QString::fromLatin1(name);
    const QString declaration = QStringLiteral("<?xml version='1.0' encoding='%1'?>").arg(declared);
    if (name == "UTF-7")
        return (declaration + document).toLatin1().replace("&", "+ACY-");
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
