#pragma once

#include "model/note_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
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

    // What the contents are made of: how many notes, the first of them in
    // the track's order, and their lowest and highest pitch.
    struct Outline
    {
        qsizetype count = 0;
        std::optional<NoteEvent> first;
        int64_t lowestPitch = 0;
        int64_t highestPitch = 0;

        // Takes in the next selected note.
        void add(const NoteEvent &note);
        friend bool operator==(const Outline &, const Outline &) = default;
        static Outline of(const QList<NoteEvent> &selected);
    };

    static NoteInspectorContents of(const QList<NoteEvent> &selected);
    static NoteInspectorContents outlined(const Outline &selected);

    // The lengths of the five length buttons (whole to sixteenth) at `ppq`,
    // each at least 1 tick.
    static QList<std::pair<QString, int64_t>> lengthButtons(int64_t ppq);
};

} // namespace orvel
