#pragma once

#include "import/musicxml/unfold_measure_info.h"
#include "import/musicxml/unfold_playback_order.h"
#include "import/musicxml/unfold_stats.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// What one pass over a score's bytes learned, so a second pass can read it
// as performed: where its parts and measures lie in the bytes, which parts
// play in another order than written and in which, and what the reader must
// know before the first note (the lyric lines of each part, the unit that
// makes decimal durations whole). Positions are byte offsets into the text
// the pass read.
struct ScoreLayout {
    // One measure of a part: in a partwise score a <measure> element, in a
    // timewise one the content of one <part> inside a <measure>.
    struct Body {
        QByteArrayView measureAttributes; // raw, of the measure's start tag
        qsizetype tagStart = 0;           // the measure's start tag (partwise)
        qsizetype contentStart = 0;
        qsizetype contentEnd = 0;
        qsizetype end = 0; // past the measure's end tag (partwise)
        bool empty = false; // nothing inside (a self-closing measure or part)
        UnfoldMeasureInfo info;
        uint64_t lyricKeys = 0; // bits of ScoreLayout::lyricKeys
        int scale = 1;          // the decimal unit its values need
        int64_t ordinal = -1;   // of the <part> element it belongs to, in reading order
        qsizetype strippedSize = 0; // characters of the ignored elements inside
    };

    // A part whose measures may be played in another order: a <part> element,
    // or a part regrouped from a timewise score.
    struct Part {
        QByteArrayView attributes; // raw, of its start tag (timewise: the first one)
        qsizetype tagStart = 0;    // partwise: its start tag, its end tag's start, past its end
        qsizetype tagEnd = 0;
        qsizetype contentEnd = 0;
        qsizetype end = 0;
        QList<qsizetype> bodies;
        // The measures in playback order, (body of this part, pass); none
        // when the part is played as written.
        std::optional<QList<UnfoldPlaybackOrder::Pair>> order;

        // Partwise: an element whose name begins with "measure" stands in it
        // (what makes the text-level unfolder take the part up).
        bool holdsMeasures = false;
        // Played in another order, the part would not read as the text-level
        // steps read it (elements between its measures, a measure deeper
        // than its child, a sign the text-level removal cuts otherwise).
        bool keepsWrittenOrder = false;
        // Characters of ignored elements before its first and after its last measure.
        qsizetype ignoredOutsideMeasures = 0;
    };

    bool timewise = false;
    // A timewise score's measures: from the first one's start to past the
    // last one's end; the regrouped parts are read in their place.
    qsizetype measuresStart = 0;
    qsizetype measuresEnd = 0;

    QList<Body> bodies;
    QList<Part> parts;
    // Partwise: measures outside any part.
    QList<qsizetype> looseBodies;

    // Outside the measures: lyric line keys by part ordinal (bits of
    // lyricKeys) and the decimal unit the values need.
    QHash<int64_t, uint64_t> outsideLyricKeys;
    int outsideScale = 1;
    QList<QString> lyricKeys;

    // Planned: how the unfolding went, and what the performed score needs.
    UnfoldStats stats;
    int unitScale = 1;
    QHash<int64_t, QSet<QString>> lyricKeysByPartOrdinal;
};

} // namespace orvel
