/*
 * Tries one reading after another on the raw bytes, keeps the first that succeeds and normalises
 * it. The order carries the logic: byte order mark, UTF-16 without a mark, strict UTF-8, the
 * encoding named in the XML declaration, CP932 that shows kana, and at last Windows-1252. A
 * reading that fails comes back as nullopt, which passes the bytes on to the next step.
 * decodeToUtf8 is a shorter way for input that is UTF-8 already and otherwise goes through
 * decodeToText, so the two have to agree on that order.
 */
#include "import/musicxml/musicxml_text_decoder.h"

#include "import/legacy_encoding.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace orvel {

namespace {

std::optional<QString> decodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding)
{
    // A trailing odd byte or an unpaired surrogate means this is not UTF-16.
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    // Stateless makes an incomplete sequence at the end an error instead of something kept for a
    // later call, so hasError() below sees it.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Latin-1 is the way out of both failures because it maps all 256 byte values, so text always
// comes back. What differs is 0x80 to 0x9F: byte 0x93 is a curly quote in Windows-1252 but a
// control character in Latin-1.
QString decodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

} // namespace

// A mark followed by bytes that do not fit it gives nullopt, just as no mark does, so decodeToText
// carries on with its other readings.
std::optional<QString> MusicXMLTextDecoder::decodeByteOrderMark(const QByteArray &bytes)
{
    if (bytes.size() >= 3 && bytes.startsWith("\xEF\xBB\xBF"))
        return decodeUtf8Strictly(QByteArrayView(bytes).sliced(3));
    if (bytes.size() >= 2 && bytes.startsWith("\xFF\xFE"))
        return decodeUtf16(bytes, QStringDecoder::Utf16LE);
    if (bytes.size() >= 2 && bytes.startsWith("\xFE\xFF"))
        return decodeUtf16(bytes, QStringDecoder::Utf16BE);
    return std::nullopt;
}

std::optional<QString> MusicXMLTextDecoder::decodeUTF16WithoutMark(const QByteArray &bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    // In little-endian UTF-16 "<?" is 3C 00 3F 00. Byte 2 goes untested because any ASCII
    // character may follow the "<"; the big-endian test below leaves out byte 3 for the same
    // reason.
    if (bytes[0] == '<' && bytes[1] == '\0' && bytes[3] == '\0')
        return decodeUtf16(bytes, QStringDecoder::Utf16LE);
    if (bytes[0] == '\0' && bytes[1] == '<' && bytes[2] == '\0')
        return decodeUtf16(bytes, QStringDecoder::Utf16BE);
    return std::nullopt;
}

std::optional<MusicXMLTextDecoder::Declared>
MusicXMLTextDecoder::declaredEncoding(const QByteArray &bytes)
{
    // Latin-1 reads any byte, so the head is always readable as text.
    const QString head = QString::fromLatin1(bytes.left(200));
    static const QRegularExpression declaration(
        QStringLiteral(R"(<\?xml[^>]*?encoding\s*=\s*["']([^"']+)["'])"));
    const QRegularExpressionMatch match = declaration.match(head);
    if (!match.hasMatch())
        return std::nullopt;
    const QString name = match.captured(1).toLower();
    static const QStringList shiftJis = {"shift_jis",   "shift-jis", "sjis",    "x-sjis",
                                         "windows-31j", "cp932",     "ms_kanji"};
    if (shiftJis.contains(name))
        return Declared::ShiftJis;
    if (name == u"euc-jp" || name == u"x-euc-jp")
        return Declared::EucJp;
    // A Western file that says so is read as what it says; guessing Shift_JIS
    // for it would turn its accented letters into kanji.
    static const QStringList latin1 = {"iso-8859-1", "iso_8859-1", "latin1",   "latin-1",
                                       "l1",         "iso8859-1",  "us-ascii", "ascii"};
    if (latin1.contains(name))
        return Declared::Latin1;
    if (name == u"windows-1252" || name == u"cp1252" || name == u"x-cp1252")
        return Declared::Windows1252;
    // UTF-8 and unlisted names end here too. By then decodeToText has already failed to read the
    // bytes as UTF-8, so such a declaration is no help and the CP932 and Windows-1252 guesses
    // decide.
    return std::nullopt;
}

std::optional<QString> MusicXMLTextDecoder::decodeDeclared(const QByteArray &bytes,
                                                           Declared encoding)
{
    switch (encoding) {
    case Declared::ShiftJis:
        return decodeStrictly(bytes, LegacyEncoding::Cp932);
    case Declared::EucJp:
        return decodeStrictly(bytes, LegacyEncoding::EucJp);
    case Declared::Latin1:
        return QString::fromLatin1(bytes);
    case Declared::Windows1252:
        return decodeWindows1252(bytes);
    }
    return std::nullopt;
}

QByteArray MusicXMLTextDecoder::decodeText(const QByteArray &bytes)
{
    return decodeToText(bytes).toUtf8();
}

bool MusicXMLTextDecoder::readsAsJapanese(QStringView text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() >= 0x3041 && c.unicode() <= 0x30FF; // hiragana and katakana
    });
}

// guessedWestern is only ever set to true, never cleared, so the caller has to start it at false.
QString MusicXMLTextDecoder::decodeToText(const QByteArray &bytes, bool *guessedWestern)
{
    if (auto text = decodeByteOrderMark(bytes))
        return normalized(std::move(*text));
    // This has to come before the UTF-8 attempt: a zero byte is valid UTF-8, so 3C 00 3F 00 would
    // pass there as text with a NUL after each letter.
    if (auto text = decodeUTF16WithoutMark(bytes))
        return normalized(std::move(*text));
    if (auto text = decodeUtf8Strictly(bytes))
        return normalized(std::move(*text));
    if (auto encoding = declaredEncoding(bytes)) {
        // A declaration can be wrong. When the strict decoder rejects the bytes, the guesses below
        // still get their turn.
        if (auto text = decodeDeclared(bytes, *encoding))
            return normalized(std::move(*text));
    }
    if (auto text = decodeStrictly(bytes, LegacyEncoding::Cp932); text && readsAsJapanese(*text))
        return normalized(std::move(*text));
    if (guessedWestern)
        *guessedWestern = true;
    return normalized(decodeWindows1252(bytes));
}

QByteArray MusicXMLTextDecoder::decodeToUtf8(const QByteArray &bytes, bool *guessedWestern)
{
    // The decoders in decodeToText's order: a UTF-8 mark, then (past the
    // UTF-16 forms) UTF-8 itself, read here without a copy.
    const bool utf16 =
        bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
        (bytes.size() >= 4 && ((bytes[0] == '<' && bytes[1] == '\0' && bytes[3] == '\0') ||
                               (bytes[0] == '\0' && bytes[1] == '<' && bytes[2] == '\0')));
    // The utf16 flag repeats the tests of decodeByteOrderMark and decodeUTF16WithoutMark and has
    // to change with them. Without it, unmarked UTF-16 holding only ASCII letters would pass the
    // UTF-8 check below.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView rest = QByteArrayView(bytes).sliced(3);
        if (QUtf8StringView(rest.data(), rest.size()).isValidUtf8())
            return normalizedUtf8(rest.toByteArray());
    } else if (!utf16 && QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8()) {
        return normalizedUtf8(bytes);
    }
    return decodeToText(bytes, guessedWestern).toUtf8();
}

// Does on bytes what normalized() does on a QString; a change to one belongs in the other, or the
// result would depend on the path taken. Each write is guarded by a test, so an array that needs
// no change stays shared.
QByteArray MusicXMLTextDecoder::normalizedUtf8(QByteArray text)
{
    qsizetype marks = 0;
    while (text.size() - marks >= 3 && text.at(marks) == '\xEF' && text.at(marks + 1) == '\xBB' &&
           text.at(marks + 2) == '\xBF')
        marks += 3;
    if (marks > 0)
        text.remove(0, marks);
    if (text.contains('\r')) {
        // Pairs go first; with the single "\r" replaced first, "\r\n" would turn into two line
        // ends.
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
    }
    // The declaration is read as normalized() reads it: the pattern up to
    // the opening quote lies before the first ">", the value runs to the
    // next quote of either kind.
    const qsizetype firstClose = text.indexOf('>');
    const QString head =
        QString::fromUtf8(QByteArrayView(text).first(firstClose < 0 ? text.size() : firstClose + 1));
    static const QRegularExpression opening(
        QStringLiteral(R"(^(\s*<\?xml[^>]*?encoding\s*=\s*)(["']))"));
    const QRegularExpressionMatch match = opening.match(head);
    if (!match.hasMatch())
        return text;
    // The match counts UTF-16 units but the array is indexed in bytes, so the prefix is encoded
    // again to get its byte length. For <?xml version="1.0" encoding=" both are 30.
    const qsizetype valueStart = QStringView(head).first(match.capturedEnd(2)).toUtf8().size();
    qsizetype valueEnd = valueStart;
    while (valueEnd < text.size() && text.at(valueEnd) != '"' && text.at(valueEnd) != '\'')
        ++valueEnd;
    if (valueEnd >= text.size())
        return text;
    const QByteArrayView value = QByteArrayView(text).sliced(valueStart, valueEnd - valueStart);
    if (QString::fromUtf8(value).toLower() != u"utf-8")
        text.replace(valueStart, valueEnd - valueStart, "UTF-8");
    return text;
}

QString MusicXMLTextDecoder::normalized(QString text)
{
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF))
        ++marks;
    // The marks must be gone before the match below, whose pattern is anchored at the start and
    // allows only white space before the declaration.
    text.remove(0, marks);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression rewrite(
        QStringLiteral(R"(^(\s*<\?xml[^>]*?encoding\s*=\s*)(["'])([^"']*)(["']))"));
    const QRegularExpressionMatch match = rewrite.match(text);
    // The text ends up as UTF-8, so a declaration still naming Shift_JIS would contradict the
    // bytes an XML reader gets.
    if (match.hasMatch() && match.captured(3).toLower() != u"utf-8")
        text.replace(match.capturedStart(3), match.capturedLength(3), QStringLiteral("UTF-8"));
    return text;
}

// No byte order mark is skipped here: a leading EF BB BF gives false, as does empty or blank
// input. Marks are removed by the normalising functions.
bool MusicXMLTextDecoder::looksLikeXML(const QByteArray &bytes)
{
    for (const char byte : bytes) {
        if (byte == '\t' || byte == '\n' || byte == '\r' || byte == ' ')
            continue;
        return byte == '<';
    }
    return false;
}

} // namespace orvel
