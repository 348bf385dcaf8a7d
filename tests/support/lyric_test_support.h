#pragma once
// Shared helpers of the lyric toolkit tests: short constructors from UTF-8
// literals. (Qt strings print through the test support's printers.)
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel::test {

// QString::fromUtf8 drops a leading byte order mark; lyrics may carry one.
inline QString u(const char *utf8)
{
    const QByteArray bytes(utf8);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.mid(3));
    return QString::fromUtf8(bytes);
}

inline std::optional<QString> maybe(const char *utf8)
{
    if (!utf8)
        return std::nullopt;
    return u(utf8);
}

// Splits a "|"-separated UTF-8 list; the empty text is the empty list.
inline QStringList list(const char *utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('|'));
}

} // namespace orvel::test
