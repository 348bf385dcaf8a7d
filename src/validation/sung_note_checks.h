#pragma once
// Checks shared by the score check, the synthesis gate and its failure
// analysis, the clean-up and the editor's synthesis path: which notes of a
// track NEUTRINO cannot sing, whether a song has anything to sing, and
// whether a note length can be written with note values at all.
#include "model/note_event.h"
#include "model/suggestion_action.h"
#include "validation/lyric_facts_memo.h"
#include "validation/synthesis_gate_kind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <map>

namespace orvel {

struct MusicDocument;

class SungNoteChecks {
public:
    // The notes of one track in the order NEUTRINO receives them (by tick)
    // to the reason each unsingable one stops NEUTRINO; singable notes have
    // no entry.
    static QHash<QUuid, SynthesisGateKind> unsingableNoteKinds(const QList<NoteEvent> &notes);
    // The same, with the lyric facts of a run of the check.
    static QHash<QUuid, SynthesisGateKind> unsingableNoteKinds(const QList<NoteEvent> &notes, LyricFactsMemo &lyrics);

    // True when no unmuted track has a note (a song without tracks too);
    // false when every track with notes is muted, which is reported apart.
    static bool hasNoSungNotes(const MusicDocument &document);

    // Whether a length is within a tick of a sixty-fourth-note grid or of
    // a tuplet division of a thirty-second note.
    static bool isExplainableLength(int64_t duration, int64_t ppq);

    // "4分音符", "付点8分音符", "1.5拍", ... in the interface language.
    static QString noteLengthName(int64_t ticks, int64_t ppq);

    static std::function<bool(const NoteEvent &)> hasSameTick(const NoteEvent &note);
    static std::function<bool(const QUuid &)> differsFromID(const QUuid &id);
    // transposeNotes of the notes grouped under `shift`.
    static SuggestionAction transposeAction(int64_t shift, const std::map<int64_t, QList<QUuid>> &byShift);
};

} // namespace orvel
