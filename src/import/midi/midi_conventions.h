#pragma once
// Small rules every MIDI reading pass shares.
#include "base/unicode_text.h"
#include "import/midi/midi_records.h"
#include "model/imported_notes.h"
#include "model/note_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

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

// A chunk after the first of a format-1 file names its parts by its own
// name, unless that is a placeholder. The first chunk's name is the song's
// title, and a format-0 file has no other.
inline std::optional<QString> ownName(const MIDIRawTrack &raw, int format)
{
    if (format != 1 || raw.index < 1 || !raw.name || isGenericTrackName(*raw.name))
        return std::nullopt;
    return raw.name;
}

// What the chunk's part is called: its own name, else "Track " and its number.
inline QString chunkName(const MIDIRawTrack &raw, int format)
{
    if (const std::optional<QString> own = ownName(raw, format))
        return *own;
    return QStringLiteral("Track ") + QString::number(raw.index + 1);
}

} // namespace orvel::midi
