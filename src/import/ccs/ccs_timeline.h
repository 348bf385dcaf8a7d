#pragma once

#include "import/ccs/ccs_element_tree.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// The tempo and time-signature events of a CeVIO project, and the clock
// that becomes tick 0. CeVIO starts every song with a lead-in bar; when no
// song has a note in it, that bar is taken off every position so the song
// starts at once.
class CCSTimeline {
  public:
    using Index = CCSElementTree::Index;

    // Tempos come from the first song that gives one, time signatures from
    // the first song that holds any.
    CCSTimeline(const CCSElementTree &tree, const QList<Index> &songs);

    // A clock (960 per quarter note) as a song tick: halved, less the removed
    // lead-in, held to 0...tickCeiling.
    int64_t ticks(int64_t clock) const;

    // The ticks taken off the front: 0, or one bar of the opening signature.
    int64_t offset() const { return m_offset; }

    // Stores the tempo map and time signatures on the song (the last event
    // on one tick holds; tick 0 always has one) and records the repaired or
    // unusable tempos and the repaired signatures as notices.
    void apply(MusicDocument &document) const;

  private:
    struct TempoEntry {
        int64_t clock = 0;
        double bpm = 120.0;
        std::optional<QString> text; // the place text of a repaired value
    };
    struct MeterEntry {
        int64_t clock = 0;
        std::optional<int64_t> beats;
        std::optional<int64_t> beatType;
    };

    void readTempos(const CCSElementTree &tree, const QList<Index> &songs);
    void readMeters(const CCSElementTree &tree, const QList<Index> &songs);
    int64_t leadInBarTicks() const;
    static bool hasNoteBefore(const CCSElementTree &tree, Index song, int64_t tick);

    QList<TempoEntry> m_tempos;  // by clock; equal clocks in document order
    QList<MeterEntry> m_meters;  // the same
    QStringList m_skippedTempos; // place texts of tempos that were not used
    int64_t m_offset = 0;
};

} // namespace orvel
