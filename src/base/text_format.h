#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <variant>

namespace orvel {

// One value filled into a message format: a whole number, a real number or a
// text. Formats come from the translation table and other outside text, so
// they are never handed to printf; each placeholder takes its value from a
// FormatArg of known type instead.
class FormatArg {
public:
    using Value = std::variant<long long, unsigned long long, double, QString>;

    FormatArg(int v) : m_value(static_cast<long long>(v)) {}
    FormatArg(long v) : m_value(static_cast<long long>(v)) {}
    FormatArg(long long v) : m_value(v) {}
    FormatArg(unsigned v) : m_value(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long v) : m_value(static_cast<unsigned long long>(v)) {}
    FormatArg(unsigned long long v) : m_value(v) {}
    FormatArg(float v) : m_value(static_cast<double>(v)) {}
    FormatArg(double v) : m_value(v) {}
    FormatArg(const QString &v) : m_value(v) {}
    FormatArg(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}

    const Value &value() const { return m_value; }

private:
    Value m_value;
};

// The placeholders of a format in order, each written in a normal form
// ("%@", "%d", "%.1f", "%+.3f"); "%%" is not a placeholder. Two formats that
// give the same list accept the same arguments.
QStringList formatPlaceholders(const QString &format);

// Fills a printf-style format ("%@ %d %ld %lld %u %x %X %o %.Nf %f %e %g %s
// %c %%" with flags, width and precision) from typed arguments. Numbers are
// written without a locale: the decimal separator is always a full stop.
// A placeholder without an argument is kept as written, surplus arguments are
// ignored, and a value of another kind than the placeholder asks for is
// converted (a text for %d is read as a number, a number for %@ is written
// out), so no format can read memory it was not given.
QString formatText(const QString &format, const QList<FormatArg> &args);

// Fills the translation of a format key, unless its placeholders differ from
// the key's: then the key itself is filled, so a faulty translation can cost
// the language of one message but never read a wrong argument.
QString formatTranslated(const QString &key, const QString &translation,
                         const QList<FormatArg> &args);

} // namespace orvel
