#include "base/file_name_fit.h"

#include <QTextBoundaryFinder>

namespace orvel {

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
    return prefix(stem, kMaxBytes - kNumberRoom - 1 - bytes(extension));
}

QString FileNameFit::name(const QString &stem, const QString &extension)
{
    return FileNameFit::stem(stem, extension) + QLatin1Char('.') + extension;
}

} // namespace orvel
