/*
 * Checks the bytes PrettyJsonWriter produces for single strings and UUIDs. Each test value goes
 * through a fresh writer, whose takeBytes is compared with a simple reference encoding or with a
 * literal.
 */
#include "model/pretty_json_writer.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A string as JSON the plain way: QString::toUtf8, then each byte escaped.
QByteArray quoted(const QString &text)
{
    QByteArray out = "\"";
    for (const char c : text.toUtf8()) {
        // Covers just the escapes the cases below use. Another control character would pass
        // through the default branch unescaped, so a new case may need its own branch here.
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\x01':
            out += "\\u0001";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

QByteArray written(const QString &text)
{
    PrettyJsonWriter json;
    json.value(text);
    return json.takeBytes();
}

TEST(PrettyJsonWriterTest, StringsAreTheirUtf8WithEscapes)
{
    // The lone surrogates must come out as whatever toUtf8 substitutes for them. The last string
    // takes 900 bytes before its quote, so the escape falls far into the output.
    const QString cases[] = {
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("q\"b\\n\nt\t\x01"),
        QStringLiteral("\u3042\u00e9\u30fc"),
        QString::fromUcs4(U"\U0001F3B5x"),
        QString(QChar(0xD83C)) + u'a',      // a lone high surrogate
        u'a' + QString(QChar(0xDFB5)),      // a lone low surrogate
        QString(300, QChar(0x3042)) + u'"', // longer than one buffer
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(written(text), quoted(text));
    }
}

TEST(PrettyJsonWriterTest, UuidsAreUpperCaseWithoutBraces)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));
    PrettyJsonWriter json;
    json.value(id);
    EXPECT_EQ(json.takeBytes(), QByteArray("\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\""));
    PrettyJsonWriter none;
    // A null UUID is written as a string of zeros, not as JSON null.
    none.value(QUuid());
    EXPECT_EQ(none.takeBytes(), QByteArray("\"00000000-0000-0000-0000-000000000000\""));
}

} // namespace
} // namespace orvel
