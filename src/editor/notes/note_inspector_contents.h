#pragma once

#include "model/note_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace orvel {

// What the note inspector shows for the selected notes of the current
// track: the count in its header, the information rows (one note: name,
// MIDI number, position and length; several: their range and count), and
// the hint under the lyric field. Texts in the interface language.
struct NoteInspectorContents
{
    qsizetype count = 0;
    QString countText;               // "%d 選択中"
    QList<std::pair<QString, QString>> rows; // label, value
    QString lyricHint;

    bool showsPlaceholder() const { return count == 0; }

    static NoteInspectorContents of(const QList<NoteEvent> &selected);

    // The lengths of the five length buttons (whole to sixteenth) at `ppq`,
    // each at least 1 tick.
    static QList<std::pair<QString, int64_t>> lengthButtons(int64_t ppq);
};

} // namespace orvel
