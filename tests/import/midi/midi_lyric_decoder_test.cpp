#include "import/midi/midi_lyric_decoder.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

QByteArray decoderHex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(MIDILyricDecoderTest, TheFileIsDecodedAsAWhole)
{
    using Texts = QList<std::optional<QString>>;
    struct Case {
        const char *name;
        QList<QByteArray> strings;
        Texts texts;
        QSet<qsizetype> unconfirmed;
    };
    const QString sakura = QStringLiteral("さくら");
    const Case cases[] = {
        {"UTF-8 and ASCII are taken as they are",
         {sakura.toUtf8(), QByteArray("la"), QByteArray()},
         {sakura, QStringLiteral("la"), QString()},
         {}},
        {"CP932 kana and kanji",
         {decoderHex("82b382ad82e7"), decoderHex("89c482cc8bf3")},
         {sakura, QStringLiteral("夏の空")},
         {}},
        {"EUC-JP, mostly kana: every legacy string is read as EUC-JP",
         {decoderHex("a4b5a4afa4e9"), decoderHex("a4aba4ada4afa4b1a4b3"), QByteArray("ok")},
         {sakura, QStringLiteral("かきくけこ"), QStringLiteral("ok")},
         {}},
        {"an unreadable string makes every other legacy string unconfirmed",
         {decoderHex("82"), decoderHex("82b382ad82e7"), sakura.toUtf8()},
         {std::nullopt, sakura, sakura},
         {1}},
        // Repeats take the first one's reading; "xa" and "ya" share a slot
        // of the decoder's table of recent strings.
        {"repeated strings and strings alike at their end, each read as written",
         {QByteArray("xa"), QByteArray("ya"), QByteArray("xa"), sakura.toUtf8(), sakura.toUtf8(),
          QByteArray("ya")},
         {QStringLiteral("xa"), QStringLiteral("ya"), QStringLiteral("xa"), sakura, sakura,
          QStringLiteral("ya")},
         {}},
        {"repeated legacy strings are each unconfirmed",
         {decoderHex("82"), decoderHex("82b382ad82e7"), decoderHex("82"), decoderHex("82b382ad82e7")},
         {std::nullopt, sakura, std::nullopt, sakura},
         {1, 3}},
    };
    for (const Case &c : cases) {
        const MIDILyricDecoder::Decoded decoded = MIDILyricDecoder::decodeLyricBytes(c.strings);
        EXPECT_EQ(decoded.texts, c.texts) << c.name;
        EXPECT_EQ(decoded.unconfirmed, c.unconfirmed) << c.name;
    }
}

// A song's repeated syllables come out as one shared text each.
TEST(MIDILyricDecoderTest, RepeatedStringsShareTheirText)
{
    const QByteArray sa = QStringLiteral("さ").toUtf8();
    const MIDILyricDecoder::Decoded decoded =
        MIDILyricDecoder::decodeLyricBytes({sa, QByteArray("ku"), sa, sa});
    ASSERT_EQ(decoded.texts.size(), 4);
    EXPECT_EQ(decoded.texts[0], std::optional<QString>(QStringLiteral("さ")));
    EXPECT_EQ(decoded.texts[2]->constData(), decoded.texts[0]->constData());
    EXPECT_EQ(decoded.texts[3]->constData(), decoded.texts[0]->constData());
}

// Kanji-heavy EUC-JP cannot be told from other encodings by its kana, so
// the file is not switched: each string keeps what the first pass made of it.
TEST(MIDILyricDecoderTest, KanjiHeavyEucJpIsNotSwitched)
{
    const QList<QByteArray> strings = {decoderHex("b4c1bbfabdcfb8ecc9bdb8bd"), decoderHex("bdd5")};
    const MIDILyricDecoder::Decoded decoded = MIDILyricDecoder::decodeLyricBytes(strings);
    ASSERT_EQ(decoded.texts.size(), 2);
    EXPECT_NE(decoded.texts[0], std::optional<QString>(QStringLiteral("漢字熟語表現")));
    EXPECT_NE(decoded.texts[1], std::optional<QString>(QStringLiteral("春")));
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_EQ(decoded.unconfirmed.contains(i), decoded.texts[i].has_value()) << i;
}

TEST(MIDILyricDecoderTest, GarbledLooksAreRecognised)
{
    const std::pair<const char16_t *, bool> cases[] = {
        {u"", false},        {u"さくら", false},
        {u"ｱｲｳ", false},                                // half-width katakana alone
        {u"ｱ漢", true},                                 // mixed with a kanji
        {u"あ\uFF65", true},                            // half-width middle dot
        {u"\uFF61", true},                              // half-width full stop
        {u"a\u0001", true},                             // a control character
        {u"a\u0085", true},                             // a C1 control character
        {u"a\u007F", true},  {u"line\tone\r\n", false}, // tab and line ends are fine
    };
    for (const auto &[text, garbled] : cases)
        EXPECT_EQ(MIDILyricDecoder::looksGarbled(QString::fromUtf16(text)), garbled)
            << QString::fromUtf16(text).toStdString();
}

TEST(MIDILyricDecoderTest, PartsAndScalarRemoval)
{
    EXPECT_EQ(MIDILyricDecoder::removingScalars(QStringLiteral("\\あ/い\r\nう"),
                                                {U'\\', U'/', U'\r', U'\n'}),
              QStringLiteral("あいう"));
    EXPECT_EQ(MIDILyricDecoder::removingScalars(QString(), {U'a'}), QString());
    // Nothing to remove: the text as it is, a surrogate pair included; a
    // surrogate standing alone reads as U+FFFD whether or not anything goes.
    EXPECT_EQ(MIDILyricDecoder::removingScalars(QStringLiteral("さ😀ら"), {U'/'}),
              QStringLiteral("さ😀ら"));
    const QString lone = QString(QChar(0xD800)) + u'a' + QChar(0xDC00);
    EXPECT_EQ(MIDILyricDecoder::removingScalars(lone, {U'/'}), QStringLiteral("\uFFFDa\uFFFD"));
    EXPECT_EQ(MIDILyricDecoder::removingScalars(lone, {U'a'}), QStringLiteral("\uFFFD\uFFFD"));
    EXPECT_EQ(MIDILyricDecoder::nonASCIIPart(QStringLiteral("aあb漢😀")), QStringLiteral("あ漢😀"));
    EXPECT_EQ(MIDILyricDecoder::kanaPart(QStringLiteral("aあ漢カ゛")), QStringLiteral("あカ゛"));
}

} // namespace
} // namespace orvel
