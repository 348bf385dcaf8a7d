/*
 * Turns the indices of left-out tracks into one localized warning. Indices that name no track are
 * dropped first, and the names are then joined one by one through localized patterns, so the
 * separators can follow the language too.
 */
#include "editor/synthesis_results/left_out_tracks_line.h"

#include "base/app_language.h"

#include <algorithm>

namespace orvel {

namespace {

// A line of a few sentences, not a table: ten names of a big import would
// bury the advice after them.
constexpr qsizetype kNamedTracks = 5;

// A blank name is replaced by the track's number counted from 1, so index 2 gives "トラック 3"; any
// other name is shown untrimmed.
QString quotedTrackName(const MusicDocument &document, qsizetype index)
{
    const QString &name = document.tracks[index].name;
    const QString shown =
        name.trimmed().isEmpty()
            ? localizedFormat(QStringLiteral("トラック %d"), static_cast<long long>(index) + 1)
            : name;
    return localizedFormat(QStringLiteral("「%@」"), shown);
}

} // namespace

std::optional<QString> leftOutTracksLine(const MusicDocument &document,
                                         const QList<qsizetype> &leftOut)
{
    QList<qsizetype> tracks;
    for (qsizetype index : leftOut) {
        if (index >= 0 && index < document.tracks.size())
            tracks.append(index);
    }
    if (tracks.isEmpty())
        return std::nullopt;
    QString names = quotedTrackName(document, tracks.first());
    const qsizetype named = std::min(tracks.size(), kNamedTracks);
    for (qsizetype i = 1; i < named; ++i)
        names =
            localizedFormat(QStringLiteral("%@、%@"), names, quotedTrackName(document, tracks[i]));
    // The rest is counted from the filtered list: of seven valid tracks five are named and "ほか 2
    // トラック" follows.
    if (tracks.size() > named)
        names = localizedFormat(QStringLiteral("%@ほか %d トラック"), names,
                                static_cast<long long>(tracks.size() - named));
    return localizedFormat(
        QStringLiteral(
            "⚠ 歌わないトラック：%@。すべてのトラックのミックスダウンで歌うのは、声を選ん"
            "だトラックです（声を選んだトラックが 1 つも無い時は、1 トラックだけ）。トラッ"
            "クを歌わせる時は、そのトラックのカードの「声を選ぶ」で声を選んでください。"),
        names);
}

} // namespace orvel
