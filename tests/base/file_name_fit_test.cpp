#include "base/file_name_fit.h"

#include <gtest/gtest.h>

#include <string>

using orvel::FileNameFit;

namespace {

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The text with every scalar that does not print written as its number, so
// that a failure tells "a<U+007F>b" from "ab".
std::string shown(const QString &text)
{
    QString out;
    for (const uint scalar : text.toUcs4()) {
        if (QChar::isPrint(char32_t(scalar)) && !QChar::isSpace(char32_t(scalar)))
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&scalar), 1);
        else
            out += QStringLiteral("<U+%1>").arg(QString::number(scalar, 16).toUpper(), 4,
                                                  QLatin1Char('0'));
    }
    return out.toStdString();
}

} // namespace

// Cut by UTF-8 bytes and only between user-perceived characters: a kana
// with a separate voicing mark or a thumb with its skin tone stays whole or
// goes whole.
TEST(FileNameFitTest, PrefixesAreCutBetweenCharacters)
{
    const struct {
        const char *text;
        qsizetype maxBytes;
        const char *kept;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abc", 2, "ab"},
        {"あい", 5, "あ"},
        {"か\u3099き", 5, ""},
        {"か\u3099き", 8, "か\u3099"},
        {"👍🏽x", 7, ""},
        {"👍🏽x", 8, "👍🏽"},
        {"a", 0, ""},
        {"a", -3, ""},
        {"", 0, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileNameFit::prefix(u(c.text), c.maxBytes), u(c.kept))
            << c.text << " " << c.maxBytes;
}

// A stem leaves room for its extension and a clash's number within 255 bytes.
TEST(FileNameFitTest, StemsLeaveRoomForTheExtensionAndANumber)
{
    const QString kana(90, QChar(u'あ')); // 270 bytes
    for (const QString &extension :
         {QStringLiteral("rkproj"), QStringLiteral("mid"), QStringLiteral("musicxml")}) {
        const QString stem = FileNameFit::stem(kana, extension);
        EXPECT_TRUE(kana.startsWith(stem));
        const qsizetype room =
            FileNameFit::kMaxBytes - FileNameFit::kNumberRoom - 1 - extension.size();
        EXPECT_LE(FileNameFit::bytes(stem), room) << extension.toStdString();
        EXPECT_GT(FileNameFit::bytes(stem) + 3, room) << "no kana more is cut than must be";
    }
    EXPECT_EQ(FileNameFit::stem(QStringLiteral("Song"), QStringLiteral("mid")),
              QStringLiteral("Song"));
}

// A stem cut to nothing (its first character alone passes the room), an
// empty one and one starting with a dot get the fallback in front, after the
// cut, and the whole still fits; any other stem is only cut.
TEST(FileNameFitTest, NamesAreNeverEmptyNorHidden)
{
    const QString overlong = QLatin1Char('a') + QString(150, QChar(0x0301)); // 301 bytes
    const QString dotted = QLatin1Char('.') + QString(300, QLatin1Char('x'));
    const QString fallback = QStringLiteral("Orvel");
    const struct {
        QString stem;
        QString name;
    } cases[] = {
        {overlong, QStringLiteral("Orvel.mid")},
        {QString(), QStringLiteral("Orvel.mid")},
        {QStringLiteral(".."), QStringLiteral("Orvel...mid")},
        {QLatin1Char('.') + overlong, QStringLiteral("Orvel..mid")},
        {QStringLiteral("Song"), QStringLiteral("Song.mid")},
        {QStringLiteral("a.b"), QStringLiteral("a.b.mid")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileNameFit::name(c.stem, QStringLiteral("mid"), fallback), c.name)
            << c.stem.toStdString();

    // Put in front of a long hidden stem, the fallback is not cut away again.
    const QString name = FileNameFit::name(dotted, QStringLiteral("mid"), fallback);
    EXPECT_TRUE(name.startsWith(QStringLiteral("Orvel.xxx"))) << name.toStdString();
    EXPECT_EQ(FileNameFit::bytes(name), FileNameFit::kMaxBytes - FileNameFit::kNumberRoom);
}

// No control character reaches a name (C0 with tabs and line feeds, DEL,
// C1), nor a line or paragraph separator, and a title that shows nothing once they are gone (empty, zero-width
// spaces, white space) is named as an empty one is; what shows, combining
// marks and a zero-width space beside letters included, stays as written.
TEST(FileNameFitTest, NamesArePlain)
{
    const QString fallback = QStringLiteral("Orvel");
    const struct {
        const char16_t *title;
        const char16_t *name;
    } cases[] = {
        {u"a\u007Fb", u"ab"},
        {u"a\u0085b", u"ab"},
        {u"a\u0001b\u009F", u"ab"},
        {u"a\tb\nc\r\n", u"abc"},
        {u"\u007F.x", u"Orvel.x"},
        {u"\u200B\u200B", u"Orvel"},
        {u"\t\n", u"Orvel"},
        {u" \t\u3000\u200B\u2060\n ", u"Orvel"},
        {u"\U000E0001", u"Orvel"},
        {u"\u200Ba", u"\u200Ba"},
        {u"春の歌", u"春の歌"},
        {u"か\u3099e\u0301", u"か\u3099e\u0301"},
        // A direction override or isolate would show the name's end reversed.
        {u"abc\u202Edef.txt", u"abcdef.txt"},
        {u"歌 \u2067word\u2069 2", u"歌 word 2"},
        {u"\u202Bx\u202C\u202Dy\u202A", u"xy"},
        {u"\u202E.x", u"Orvel.x"},
        {u"\u2066\u202E", u"Orvel"},
        // A line or paragraph separator breaks a listing's line.
        {u"a\u2028b", u"ab"},
        {u"line1\u2029line2.x", u"line1line2.x"},
        {u"\u2028.x", u"Orvel.x"},
        {u"\u2028\u2029", u"Orvel"},
        // A joiner and a direction mark stay: they reorder no letters.
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
         u"\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        {u"a\u200Fb", u"a\u200Fb"},
    };
    for (const auto &c : cases) {
        const QString title = QString::fromUtf16(c.title);
        const QString name = QString::fromUtf16(c.name);
        SCOPED_TRACE(shown(title));
        EXPECT_EQ(shown(FileNameFit::visible(title, fallback)), shown(name));
        EXPECT_EQ(shown(FileNameFit::visiblePrefix(title, 100, fallback)), shown(name));
        EXPECT_EQ(shown(FileNameFit::name(title, QStringLiteral("mid"), fallback)),
                  shown(name + QStringLiteral(".mid")));
    }
    // Controls take no room: what shows is what is fitted.
    EXPECT_EQ(shown(FileNameFit::visiblePrefix(QString(3, QChar(0x7F)) + QStringLiteral("abc"), 3,
                                               fallback)),
              "abc");
}
