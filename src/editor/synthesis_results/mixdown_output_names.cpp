/*
 * Makes a take's label and its folder suffix together from the same track name and bar numbers.
 * The label keeps the track name as written and is localized, while the suffix is untranslated
 * text in which the track name has its "/" and spaces replaced.
 */
#include "editor/synthesis_results/mixdown_output_names.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"

#include <algorithm>

namespace orvel {

MixdownOutputNames mixdownOutputNames(const MusicDocument &document, MixdownKind kind,
                                      const QList<qsizetype> &trackIndices, int64_t loopStart,
                                      int64_t loopEnd)
{
    QString trackName;
    // Both ends of the index are checked before it is used; without a valid track the name stays
    // empty and the suffix ends in "_track-".
    if (isSelectedTrackOnly(kind) && !trackIndices.isEmpty() && trackIndices.first() >= 0 &&
        trackIndices.first() < document.tracks.size())
        trackName = document.tracks[trackIndices.first()].name;
    QString safeTrackName = trackName;
    safeTrackName.replace(QLatin1Char('/'), QLatin1Char('_'));
    safeTrackName.replace(QLatin1Char(' '), QLatin1Char('_'));

    const BarRuler ruler(document.ppq, document.timeSignatures);
    const long long firstBar = ruler.barNumber(loopStart);
    // The loop end is exclusive. In 4/4 at 480 ticks per quarter, ticks 3840 to 9600 are bars 3 to
    // 5, as 9600 itself already opens bar 6. The maximum keeps an empty or reversed loop from
    // ending before it starts.
    const long long lastBar = ruler.barNumber(std::max(saturatingSub(loopEnd, int64_t{1}), loopStart));
    const QString bars = QStringLiteral("_bars%1-%2").arg(firstBar).arg(lastBar);
    // The label names the take in the take history: a long title shortened
    // as everywhere it is shown.
    const QString title = MusicDocument::shownTitle(document.title);

    switch (kind) {
    case MixdownKind::allTracks:
        return {title, QStringLiteral("_all")};
    case MixdownKind::selectedTrack:
        return {localizedFormat(QStringLiteral("%@（%@）"), title, trackName),
                QStringLiteral("_track-") + safeTrackName};
    case MixdownKind::rangeAllTracks:
        return {localizedFormat(QStringLiteral("%@（小節 %d–%d）"), title, firstBar, lastBar), bars};
    case MixdownKind::rangeSelectedTrack:
        return {localizedFormat(QStringLiteral("%@（小節 %d–%d・%@）"), title, firstBar, lastBar,
                                trackName),
                bars + QStringLiteral("_track-") + safeTrackName};
    case MixdownKind::fromFile:
        return {localizedFormat(QStringLiteral("%@（ファイル）"), title), QStringLiteral("_file")};
    }
    return {title, QString()};
}

} // namespace orvel
