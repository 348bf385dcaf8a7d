#pragma once

#include <QSet>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicXMLParserState;

// NEUTRINO sings plain notes: fermatas, caesuras, ornaments, glides,
// special noteheads, pronunciation marks, quarter tones and humming marks
// change nothing in its singing, so each is reported as a finding of the
// sounding note that carries it (fermata notes are kept for a fix).
class NoteMarks {
  public:
    NoteMarks() = delete;

    static void report(MusicXMLParserState &state, const QUuid &noteID, int64_t tick,
                       const QString &lyric, int64_t pitch, bool madeNewNote,
                       const std::optional<QString> &special);

    // Notehead names that count as special ("x", "slash", ...).
    static const QSet<QString> &specialNoteheads();
};

} // namespace orvel
