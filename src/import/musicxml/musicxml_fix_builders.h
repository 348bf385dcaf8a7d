#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace orvel {

// The fixes that findings of the pass offer, captured while the score is
// read and built once the song exists (through the notice context). Each
// returns one action list per button of its kind, in button order.
class MusicXMLFixBuilders {
  public:
    MusicXMLFixBuilders() = delete;

    // meterClamped: 4/4 at the signature's tick, or keep.
    static NoticeFixBuilder meterClamped(int64_t rawTick, int64_t part);
    // mxMetricModulation: keep the new tempo, or stay at the one before.
    static NoticeFixBuilder metricModulation(int64_t rawTick, int64_t part, double fromBpm);
    // mxTieAcrossGap: sing with the tie start's lyric (only when `sing`),
    // or delete the note.
    static NoticeFixBuilder tieGap(bool sing, const QUuid &noteID, const QString &startLyric);
    // elision: keep, or one note per syllable.
    static NoticeFixBuilder elisionSplit(const QUuid &noteID, const QStringList &syllables);
    // spokenPart: have it sung as it is, or remove the part's notes.
    static NoticeFixBuilder spokenPart(const QList<QUuid> &noteIDs);
    // mxVoiceWithoutLyrics: leave, or move the notes back to the part's track.
    static NoticeFixBuilder voiceWithoutLyrics(int64_t part, const QList<QUuid> &noteIDs);
    // mxHummingLaughing: sing "ん", or keep.
    static NoticeFixBuilder humming(const QUuid &noteID);
    // Fixes already built.
    static NoticeFixBuilder fixed(const NoticeFixes &fixes);

    // The split of one note into its syllables, equal parts with the
    // remainder on the last: one sequence, or nothing when the note is gone
    // or shorter than one tick per syllable.
    static QList<SuggestionAction> elisionSplitFix(const NoticeContext &context,
                                                   const QUuid &noteID,
                                                   const QStringList &syllables);
};

} // namespace orvel
