#include "base/file_name_fit.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orvel {

namespace {

// The bytes a stem may take beside a clash's number, a dot and `extension`.
qsizetype stemRoom(const QString &extension)
{
    return FileNameFit::kMaxBytes - FileNameFit::kNumberRoom - 1 - FileNameFit::bytes(extension);
}

// C0, DEL and C1 are the general category Cc.
QString withoutControls(QString text)
{
    text.removeIf([](QChar unit) {
        return unit.category() == QChar::Other_Control || FileNameFit::isDirectionControl(unit) ||
               FileNameFit::isLineSeparator(unit);
    });
    return text;
}

// Nothing of the text shows in a listing: it holds only format characters
// (zero-width spaces, direction marks) and white space, or nothing at all.
bool showsNothing(const QString &text)
{
    const QList<uint> scalars = text.toUcs4();
    return std::all_of(scalars.cbegin(), scalars.cend(), [](uint scalar) {
        return QChar::category(char32_t(scalar)) == QChar::Other_Format ||
               QChar::isSpace(char32_t(scalar));
    });
}

} // namespace

qsizetype FileNameFit::bytes(const QString &text)
{
    return text.toUtf8().size();
}

bool FileNameFit::isDirectionControl(QChar unit)
{
    const char16_t code = unit.unicode();
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

bool FileNameFit::isLineSeparator(QChar unit)
{
    return unit.unicode() == 0x2028 || unit.unicode() == 0x2029;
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
    const QString plain = withoutControls(name);
    if (showsNothing(plain))
        return fallback;
    if (plain.startsWith(QLatin1Char('.')))
        return fallback + plain;
    return plain;
}

QString FileNameFit::visiblePrefix(const QString &text, qsizetype maxBytes, const QString &fallback)
{
    // The controls go first so that they take no room; the fit comes next:
    // a title whose first character alone passes the room is cut to
    // nothing, which only the fit can tell.
    const QString kept = prefix(withoutControls(text), maxBytes);
    const QString shown = visible(kept, fallback);
    return shown == kept ? kept : prefix(shown, maxBytes);
}

QString FileNameFit::name(const QString &stem, const QString &extension, const QString &fallback)
{
    return visiblePrefix(stem, stemRoom(extension), fallback) + QLatin1Char('.') + extension;
}

} // namespace orvel
