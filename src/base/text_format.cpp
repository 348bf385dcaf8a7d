/*
 * Fills printf-style formats from typed arguments, so the format never decides how memory is read.
 * formatText walks the text, has readPlaceholder parse what follows a percent sign and passes the
 * result with the next argument to render, which picks the integer, real or text path by the
 * conversion letter. Each path converts the argument to the kind it needs first. formatTranslated
 * uses the same parser to compare a translation's placeholders with its key's before either is
 * filled.
 */
#include "base/text_format.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <optional>
#include <limits>

namespace orvel {

namespace {

// Width and precision beyond this come only from broken text; capping them
// keeps a bad format from asking for a huge allocation.
constexpr int kMaxFieldSize = 512;

enum class Kind { Integer, Real, Text };

struct Placeholder {
    QString flags;
    // Here and in precision, -1 means not written, which differs from 0: "%.0f" prints no
    // decimals, "%f" prints six.
    int width = -1;
    int precision = -1;
    QChar conversion;
    qsizetype end = 0; // index just past the placeholder

    Kind kind() const
    {
        const char c = conversion.toLatin1();
        if (QByteArrayView("fFeEgG").contains(c))
            return Kind::Real;
        if (c == '@' || c == 's')
            return Kind::Text;
        return Kind::Integer;
    }

    // Length modifiers are not stored, so "%ld" and "%d" come out equal, while a different flag,
    // width or precision makes the forms differ.
    QString normalForm() const
    {
        QString out = u'%' + flags;
        if (width >= 0)
            out += QString::number(width);
        if (precision >= 0)
            out += u'.' + QString::number(precision);
        return out + conversion;
    }
};

int readNumber(const QString &text, qsizetype &i)
{
    int value = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        // Capping at each digit keeps the product within an int: "99999" goes 9, 99, 512, 512,
        // 512. The digits past the cap are still consumed.
        value = std::min(kMaxFieldSize, value * 10 + (text[i].unicode() - '0'));
        ++i;
    }
    return value;
}

// Folds synonyms into one letter, so the renderers need not know them and "%i" compares equal to
// "%d" in a translation.
QChar normalConversion(QChar c)
{
    switch (c.unicode()) {
    case 'D':
    case 'i':
        return u'd';
    case 'U':
        return u'u';
    case 'O':
        return u'o';
    case 'S':
        return u'@';
    default:
        return c;
    }
}

// Reads the placeholder that starts with the '%' at `start`; nothing when the
// text there is not a placeholder this formatter understands.
std::optional<Placeholder> readPlaceholder(const QString &text, qsizetype start)
{
    Placeholder p;
    qsizetype i = start + 1;
    // Leading zeros are taken as flags before the width is read: "%08.3f" gives flags "0", width 8
    // and precision 3.
    while (i < text.size() && QStringView(u"-+ 0#").contains(text[i]))
        p.flags += text[i++];
    if (i < text.size() && text[i].isDigit() && text[i].unicode() < 128)
        p.width = readNumber(text, i);
    if (i < text.size() && text[i] == u'.') {
        ++i;
        p.precision = readNumber(text, i);
    }
    while (i < text.size() && QStringView(u"hlqztjL").contains(text[i]))
        ++i;
    // A '*' for width or precision is refused here too, so an argument is never used up as a size.
    if (i >= text.size() || !QStringView(u"@dDiuUxXoOfFeEgGcsS").contains(text[i]))
        return std::nullopt;
    p.conversion = normalConversion(text[i]);
    p.end = i + 1;
    return p;
}

long long clampToLongLong(double v)
{
    if (!std::isfinite(v))
        return 0;
    // The constant is 2 to the power 63, the first double past the long long range. Casting it or
    // anything larger would be undefined, hence >= and not >.
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<long long>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(v);
}

struct IntegerValue {
    unsigned long long bits = 0;
    bool negative = false; // the value is bits read as a signed number
};

// Keeps all 64 bits and notes the sign apart, so unsigned values above the signed range survive. A
// real loses its fraction (-3.9 gives -3), and a text that is not a whole number gives 0.
IntegerValue integerOf(const FormatArg &arg)
{
    const auto &v = arg.value();
    if (const auto *u = std::get_if<unsigned long long>(&v))
        return {*u, false};
    long long s = 0;
    if (const auto *ll = std::get_if<long long>(&v))
        s = *ll;
    else if (const auto *d = std::get_if<double>(&v))
        s = clampToLongLong(*d);
    else
        s = std::get<QString>(v).trimmed().toLongLong();
    return {static_cast<unsigned long long>(s), s < 0};
}

double realOf(const FormatArg &arg)
{
    const auto &v = arg.value();
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    if (const auto *ll = std::get_if<long long>(&v))
        return static_cast<double>(*ll);
    if (const auto *u = std::get_if<unsigned long long>(&v))
        return static_cast<double>(*u);
    return std::get<QString>(v).trimmed().toDouble();
}

QString textOf(const FormatArg &arg)
{
    const auto &v = arg.value();
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    if (const auto *ll = std::get_if<long long>(&v))
        return QString::number(*ll);
    if (const auto *u = std::get_if<unsigned long long>(&v))
        return QString::number(*u);
    return QString::number(std::get<double>(v), 'g', QLocale::FloatingPointShortest);
}

// The printf directive rebuilt from the parsed parts only, so what reaches
// asprintf is always one of ours and matches the type passed with it.
QByteArray directive(const Placeholder &p, const char *length)
{
    QByteArray out = "%" + p.flags.toLatin1();
    if (p.width >= 0)
        out += QByteArray::number(p.width);
    if (p.precision >= 0)
        out += "." + QByteArray::number(p.precision);
    return out + length + p.conversion.toLatin1();
}

QString renderInteger(const Placeholder &p, const FormatArg &arg)
{
    const IntegerValue v = integerOf(arg);
    if (p.conversion == u'c') {
        const auto code = static_cast<char32_t>(v.bits);
        // The range test reads the full 64 bits because the cast to char32_t has dropped the upper
        // ones. Surrogates, negative numbers and values past 0x10FFFF become the replacement
        // character.
        const bool valid = !v.negative && v.bits <= 0x10FFFF && !QChar::isSurrogate(code);
        return valid ? QString::fromUcs4(&code, 1) : QString(QChar::ReplacementCharacter);
    }
    const bool asSigned = p.conversion == u'd' && v.negative;
    // An unsigned value above the signed maximum would print as negative under "%lld", so it goes
    // out with 'u': 18446744073709551615 does not turn into -1.
    if (p.conversion == u'd' && !asSigned && v.bits > std::numeric_limits<long long>::max()) {
        Placeholder unsignedForm = p;
        unsignedForm.conversion = u'u';
        return QString::asprintf(directive(unsignedForm, "ll").constData(), v.bits);
    }
    if (p.conversion == u'd')
        return QString::asprintf(directive(p, "ll").constData(), static_cast<long long>(v.bits));
    // A negative argument shows its 64-bit two's complement here, even if it was passed as an int:
    // -1 under "%x" gives sixteen f's.
    return QString::asprintf(directive(p, "ll").constData(), v.bits);
}

QString renderText(const Placeholder &p, const FormatArg &arg)
{
    QString text = textOf(arg);
    // Cutting comes before padding: "%6.3s" with "abcdef" gives three spaces and "abc". Both sizes
    // count UTF-16 units.
    if (p.conversion == u's' && p.precision >= 0)
        text.truncate(p.precision);
    if (p.width > text.size()) {
        const QString pad(p.width - text.size(), u' ');
        text = p.flags.contains(u'-') ? text + pad : pad + text;
    }
    return text;
}

// Real numbers go through std::to_chars, which rounds exactly as printf does
// in the C locale (2.25 with one decimal gives 2.2) whatever the user's region.
QString renderReal(const Placeholder &p, double value)
{
    const char conversion = p.conversion.toLatin1();
    const char lower = static_cast<char>(conversion | 0x20);
    const auto format = lower == 'f'   ? std::chars_format::fixed
                        : lower == 'e' ? std::chars_format::scientific
                                       : std::chars_format::general;
    int precision = p.precision >= 0 ? p.precision : 6;
    if (lower == 'g' && precision == 0)
        precision = 1;
    // Large enough for the longest result the caps allow: a sign, 309 digits, the point and 512
    // decimals make 823 characters.
    char buffer[2 * kMaxFieldSize];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    QByteArray digits(buffer, result.ec == std::errc() ? result.ptr - buffer : 0);
    if (conversion != lower)
        digits = digits.toUpper();
    // The sign is split off so that zeros can go between it and the digits: -2.5 under "%07.1f"
    // has padding 7 - 1 - 3 = 3 and gives "-0002.5".
    const bool negative = digits.startsWith('-');
    QByteArray sign;
    if (negative) {
        sign = "-";
        digits.remove(0, 1);
    } else if (p.flags.contains(u'+'))
        sign = "+";
    else if (p.flags.contains(u' '))
        sign = " ";
    const qsizetype padding = std::max<qsizetype>(0, p.width - sign.size() - digits.size());
    QByteArray out;
    // Left alignment wins over zero filling, and infinities and NaN are padded with spaces.
    if (p.flags.contains(u'-'))
        out = sign + digits + QByteArray(padding, ' ');
    else if (p.flags.contains(u'0') && std::isfinite(value))
        out = sign + QByteArray(padding, '0') + digits;
    else
        out = QByteArray(padding, ' ') + sign + digits;
    return QString::fromLatin1(out);
}

QString render(const Placeholder &p, const FormatArg &arg)
{
    switch (p.kind()) {
    case Kind::Real:
        return renderReal(p, realOf(arg));
    case Kind::Text:
        return renderText(p, arg);
    case Kind::Integer:
        break;
    }
    return renderInteger(p, arg);
}

} // namespace

QStringList formatPlaceholders(const QString &format)
{
    QStringList out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == u'%') {
            ++i;
            continue;
        }
        if (const auto p = readPlaceholder(format, i)) {
            out.append(p->normalForm());
            // The loop's own increment then lands just past the placeholder.
            i = p->end - 1;
        }
    }
    return out;
}

QString formatText(const QString &format, const QList<FormatArg> &args)
{
    QString out;
    out.reserve(format.size());
    const QStringView text(format);
    qsizetype next = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        // The text up to the next placeholder goes in as one piece: the score
        // check formats messages by the hundred thousand.
        const qsizetype percent = text.indexOf(u'%', i);
        if (percent < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, percent - i);
        i = percent;
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            out += u'%';
            i += 2;
            continue;
        }
        const auto p = readPlaceholder(format, i);
        if (!p) {
            out += u'%';
            ++i;
            continue;
        }
        // Only a placeholder that was read uses up an argument; "%%" and a stray percent sign
        // leave next where it is.
        if (next < args.size())
            out += render(*p, args[next++]);
        else
            out += text.mid(i, p->end - i);
        i = p->end;
    }
    return out;
}

QString formatTranslated(const QString &key, const QString &translation,
                         const QList<FormatArg> &args)
{
    // The lists are compared in order, so a translation that turns "%@ %d" into "%d %@" falls back
    // to the key. A translation equal to its key skips the parsing.
    const bool sameShape =
        translation == key || formatPlaceholders(translation) == formatPlaceholders(key);
    return formatText(sameShape ? translation : key, args);
}

} // namespace orvel
