#pragma once

#include "import/musicxml/musicxml_records.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <optional>

namespace orvel {

struct MusicXMLParserState;

// Turns the findings of an import into the song's import notices, once the
// song exists: findings of dropped parts and of muted tracks (while another
// track sounds) go, tempo words already given as a number go, places get
// song ticks, tracks and the tempo in force where asked, equal whole-song
// places are kept once, and places merge into one notice per kind and
// track. Then every further track that carries lyrics is reported, since
// only one track is sung.
class MusicXMLNoticeBuilder {
  public:
    explicit MusicXMLNoticeBuilder(MusicXMLParserState &state);

    void convertNoticeRecords(const NoticeContext &context);
    void addUnsungLyricLineNotices();

    // A rit. or accel. at `tick` as a tempo ramp over the part's note starts
    // up to the next tempo mark or change (or the song end): the last start
    // reaches factor × the tempo in force; a ramp starting where the
    // previous one of the part ended goes on from its last tempo.
    NoticeFixes ritRampFixes(const NoticeContext &context, std::optional<int64_t> part,
                             int64_t tick, double factor);

    // A place's tempo: the whole number within 0.005 of one (120.004 gives
    // 120), else two decimals (96.50).
    static QString tempoNumberText(double bpm);

  private:
    struct RitLink {
        int64_t end = 0;
        double bpm = 120;
    };

    MusicXMLParserState &m_state;
    QHash<int64_t, RitLink> m_ritChain;
    QHash<int64_t, QList<int64_t>> m_markSongTicks; // per part, sorted
};

} // namespace orvel
