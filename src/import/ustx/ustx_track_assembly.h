#pragma once

#include "import/import_findings.h"
#include "import/ustx/ustx_node.h"
#include "import/ustx/ustx_note_reader.h"
#include "model/music_track.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <cstdint>
#include <map>

namespace orvel {

struct MusicDocument;

// Gathers the voice parts of an OpenUtau project into song tracks. Parts
// belong to the track their `track_no` names; parts whose number cannot be
// read share a track per distinct text, named after a track entry no part
// uses when there is one.
class USTXTrackAssembly {
  public:
    USTXTrackAssembly(QList<USTXNode> trackEntries, double scale,
                      USTXExpressionDefaults expressionDefaults);

    // Reads one voice part's notes and curves into its track.
    void addPart(const USTXNode &part);

    // The tracks with notes, in track-number order (unreadable numbers last),
    // with their notices recorded on the song; their mute flags follow the
    // project's mute and solo switches. Empty when no part gave a note.
    QList<MusicTrack> build(MusicDocument &song) const;

  private:
    // Keys above the tick ceiling stand for unreadable numbers, in order of
    // first appearance.
    static constexpr int64_t kFirstUnreadableKey = 268'435'456;

    int64_t trackKey(const USTXNode &part);
    QString entryName(int64_t index) const;

    QList<USTXNode> m_trackEntries;
    double m_scale;
    USTXExpressionDefaults m_expressionDefaults;
    QSet<int64_t> m_usedNumbers;
    QStringList m_unreadableNumbers;
    std::map<int64_t, QList<NoteEvent>> m_notes;
    std::map<int64_t, ImportFindings> m_findings;
};

} // namespace orvel
