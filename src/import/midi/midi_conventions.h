#pragma once
// Small rules every MIDI reading pass shares.
#include "base/unicode_text.h"
#include "import/midi/midi_records.h"
#include "model/imported_notes.h"
#include "model/note_event.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel::midi {

// General MIDI sounds channel number 9 (the tenth) as drums.
inline constexpr int drumChannel = 9;

// The one closeness window of the MIDI passes: a thirty-second note, and one
// tick when the division is too coarse for that.
inline int64_t placementWindow(int64_t ppq)
{
    return ppq >= 8 ? ppq / 8 : 1;
}

inline QString trimmed(const QString &text)
{
    return UnicodeText::trimmedOfWhitespace(text);
}

// Empty once white space and line breaks are trimmed.
inline bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return trimmed(text).isEmpty();
    }
    return true;
}

inline bool hasSungLyric(const NoteEvent &note)
{
    return !isBlank(note.lyric);
}

// The name of an imported part that has no name of its own.
inline QString trackName(int64_t number)
{
    return QStringLiteral("Track ") + QString::number(number);
}

// What the chunk's part is called: its own name, else "Track " and its number.
inline QString chunkName(const MIDIRawTrack &raw)
{
    return raw.ownName ? *raw.ownName : trackName(raw.index + 1);
}

} // namespace orvel::midi
