#pragma once

#include "model/tempo_event.h"
#include "model/time_signature_event.h"

#include <QList>
#include <QStringList>

namespace orvel {

struct MusicDocument;
struct TSSLNNode;

// The tempo map and time signatures of a VoiSona project. Each track keeps
// its own copy of them; the first readable track that has tempos gives all
// tempos, and the first that has time signatures gives all of those.
class TSSLNTimeline {
  public:
    // Reads a readable track's tempos unless an earlier track gave some.
    // Repaired tempos are recorded on the song at once; unusable ones are
    // kept for apply(). Of tempos on one tick, the one read last holds.
    void readTempos(const TSSLNNode &state, MusicDocument &document);
    // The same for time signatures; repaired ones are recorded by the
    // song's signature repair.
    void readMeters(const TSSLNNode &state, MusicDocument &document);

    // Records the unusable tempos, then stores the tempo map and the time
    // signatures on the song, each with an event at tick 0.
    void apply(MusicDocument &document) const;

  private:
    QList<TempoEvent> m_tempos;         // by tick, one per tick
    QList<TimeSignatureEvent> m_meters; // the same
    QStringList m_skippedTempos;        // place texts of tempos not used
};

} // namespace orvel
