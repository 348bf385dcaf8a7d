#pragma once

#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicXMLParserState;

// Fermatas, ornaments, glides, special noteheads, IPA and microtones of a
// finished note, reported as findings.
class NoteMarks {
public:
    NoteMarks() = delete;

    static void report(MusicXMLParserState &state, const QUuid &noteID, int64_t tick,
                       const QString &lyric, int64_t pitch, bool madeNewNote,
                       const std::optional<QString> &special);
};

} // namespace orvel
