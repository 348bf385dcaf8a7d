#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace orvel {

class PianoRollViewModel;

// The lyric typed into the popover of one note, written into the song as
// the user types. A text equal to the note's lyric writes nothing, so the
// text the editor reports as it opens neither marks the song changed nor
// records a step. The first real change records one "編集" step, and the
// rest of this session's changes fold into it, so one Undo brings back the
// lyric the note had when the popover opened. An undo or a redo from
// elsewhere while the popover is open ends that step; typing on records a
// new one.
class LyricEditSession
{
public:
    explicit LyricEditSession(const QUuid &noteID) : m_noteID(noteID) {}

    const QUuid &noteID() const { return m_noteID; }

    // Writes `text` as the lyric of the note, when the current track holds
    // it and its lyric differs, without what a song file cannot carry (it
    // would not read back). True when the song changed.
    bool apply(PianoRollViewModel &model, const QString &text);

private:
    QUuid m_noteID;
    // The model's historyRestores() when this session recorded its step;
    // none before the first change.
    std::optional<uint64_t> m_undoRecordedAt;
};

} // namespace orvel
