#include "base/file_name_fit.h"

#include <QTextBoundaryFinder>

namespace orvel {

namespace {

// The bytes a stem may take beside a clash's number, a dot and `extension`.
qsizetype stemRoom(const QString &extension)
{
    return FileNameFit::kMaxBytes - FileNameFit::kNumberRoom - 1 - FileNameFit::bytes(extension);
}

} // namespace

qsizetype FileNameFit::bytes(const QString &text)
{
    return text.toUtf8().size();
}

QString FileNameFit::prefix(const QString &text, qsizetype maxBytes)
{
    if (bytes(text) <= maxBytes)
        return text;
    if (maxBytes <= 0)
        return {};
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, text);
    qsizetype fitting = 0;
    qsizetype used = 0;
    for (qsizetype at = boundaries.toNextBoundary(); at > 0; at = boundaries.toNextBoundary()) {
        used += bytes(text.mid(fitting, at - fitting));
        if (used > maxBytes)
            break;
        fitting = at;
    }
    return text.left(fitting);
}

QString FileNameFit::stem(const QString &stem, const QString &extension)
{
    return prefix(stem, stemRoom(extension));
}

QString FileNameFit::visible(const QString &name, const QString &fallback)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        return fallback + name;
    return name;
}

QString FileNameFit::visiblePrefix(const QString &text, qsizetype maxBytes, const QString &fallback)
{
    // The fit comes first: a title whose first character alone passes the
    // room is cut to nothing, which only the fit can tell.
    const QString kept = prefix(text, maxBytes);
    const QString shown = visible(kept, fallback);
    return shown.size() == kept.size() ? kept : prefix(shown, maxBytes);
}

QString FileNameFit::name(const QString &stem, const QString &extension, const QString &fallback)
{
    return visiblePrefix(stem, stemRoom(extension), fallback) + QLatin1Char('.') + extension;
}

} // namespace orvel
