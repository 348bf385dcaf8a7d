#include "import/musicxml/grace_notes.h"

#include "import/musicxml/musicxml_parser_state.h"

namespace orvel {

// Grace notes are left out of the song for now: nothing is collected, so no
// main note loses time to them and every later step finds no graces.
void GraceNotes::collect(MusicXMLParserState &, const ChosenLyric &) {}

GraceNotes::Placement GraceNotes::placeBeforeMainNote(MusicXMLParserState &,
                                                      const QList<PendingGrace> &,
                                                      QList<NoteEvent> &, int64_t mainTick,
                                                      int64_t mainDuration)
{
    return {mainTick, mainDuration, false};
}

bool GraceNotes::placeBeforeTick(MusicXMLParserState &, const QList<PendingGrace> &,
                                 QList<NoteEvent> &, int64_t)
{
    return false;
}

void GraceNotes::placeWithoutMainNote(MusicXMLParserState &, int64_t, const QList<PendingGrace> &)
{
}

void GraceNotes::recordBareGraces(MusicXMLParserState &, const QList<PendingGrace> &,
                                  const QUuid &, int64_t, const QString &, bool)
{
}

void GraceNotes::flushPending(MusicXMLParserState &state)
{
    if (state.pi < 0 || state.pendingGraces.isEmpty())
        return;
    const auto pending = std::exchange(state.pendingGraces, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (!it.value().isEmpty())
            placeWithoutMainNote(state, it.key(), it.value());
    }
}

} // namespace orvel
