#pragma once
// The frame the clean-up passes share. A pass reads the song through const
// access and writes only the notes it changes, so a pass that finds nothing
// to do copies no chunk of a track's notes (the editing model and the undo
// history still share them).
#include "base/unicode_text.h"
#include "model/music_document.h"
#include "validation/cleanup/cleanup_report.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvel {

class CleanupPassSupport {
public:
    // Passes leave muted tracks alone and have nothing to do in empty ones.
    static bool isHandled(const MusicTrack &track) { return !track.isMuted && !track.notes.isEmpty(); }

    enum class PhonemeLyrics { rewritten, leftAlone };

    // Walks the handled tracks in order and their notes in list order; for
    // each note `rewrite` gives the new lyric or none. A lyric that differs
    // is written at once and recorded under `action` (before the old lyric,
    // after the new one).
    template <typename Rewrite>
    static void rewriteLyrics(MusicDocument &document, CleanupReport &report, const QString &action,
                              PhonemeLyrics phonemeLyrics, Rewrite rewrite)
    {
        for (qsizetype t = 0; t < document.tracks.size(); ++t) {
            if (!isHandled(std::as_const(document.tracks)[t]))
                continue;
            const qsizetype count = std::as_const(document.tracks)[t].notes.size();
            for (qsizetype i = 0; i < count; ++i) {
                const NoteEvent &note = std::as_const(document.tracks)[t].notes.at(i);
                if (phonemeLyrics == PhonemeLyrics::leftAlone && note.lyricIsSourcePhonemes())
                    continue;
                std::optional<QString> next = rewrite(note);
                if (!next || *next == note.lyric)
                    continue;
                NoteEvent &changed = document.tracks[t].notes[i];
                report.record(changed.id, t, changed.tick, action, changed.lyric, *next);
                changed.lyric = std::move(*next);
            }
        }
    }

    // Removes the notes with these ids in one pass; the others keep their order.
    static void removeNotes(NoteList &notes, const QSet<QUuid> &ids);

    // The lyric without whitespace and line breaks at either end.
    static QString trimmedLyric(const QString &lyric) { return UnicodeText::trimmedOfWhitespace(lyric); }
    static bool hasLyric(const NoteEvent &note) { return !trimmedLyric(note.lyric).isEmpty(); }

    // Whether any UTF-16 unit of the text satisfies `test`: the cheap look
    // that lets a pass skip the lyrics it cannot change.
    template <typename Test>
    static bool anyUnit(const QString &text, Test test)
    {
        for (const QChar c : text) {
            if (test(c.unicode()))
                return true;
        }
        return false;
    }
};

} // namespace orvel
