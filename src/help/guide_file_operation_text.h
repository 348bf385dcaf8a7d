#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace orvel {

// The description a file-operation row of the guide shows. A description
// may name the formats that lose their tempo changes on import with the
// placeholder "%@"; the names come from a list that is usually empty, and
// then the sentence with the placeholder would say nothing true.
namespace GuideFileOperationText {

using Lookup = std::function<QString(const QString &)>;

inline constexpr QLatin1StringView kPlaceholder("%@");
inline constexpr QLatin1StringView kNameSeparator(" / ");

// With no names, a description that holds the placeholder keeps only its
// sentences before the one that holds it (that shorter text is a key of its
// own); otherwise the looked-up description with every placeholder replaced
// by the names joined with " / ". `written` is the Japanese text as the
// content file gives it.
QString shown(const QString &written, const QStringList &formatNames, const Lookup &lookup);

// The sentences of `written` before the one that holds the placeholder,
// each ending in "。"; empty when no whole sentence precedes it.
QString sentencesBeforePlaceholder(const QString &written);

} // namespace GuideFileOperationText

} // namespace orvel
