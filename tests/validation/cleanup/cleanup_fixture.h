#pragma once
// Songs and report readers for the clean-up pass tests: the passes are pure
// functions of (song, report), so each test builds a small song, runs one
// pass and reads the rows.
#include "validation/cleanup/cleanup_report.h"
#include "validation/validation_song_fixture.h"

#include <QStringList>

namespace orvel::test {

class CleanupFixture : public ValidationFixture {
protected:
    using Pass = void (*)(MusicDocument &, CleanupReport &);

    // The song after the pass, with its report.
    static std::pair<MusicDocument, CleanupReport> after(Pass pass, MusicDocument document)
    {
        CleanupReport report;
        pass(document, report);
        return {document, report};
    }

    // The notes of every track, in order: what a pass may change.
    static QList<NoteList> trackNotes(const MusicDocument &document)
    {
        QList<NoteList> out;
        for (const MusicTrack &track : document.tracks)
            out.append(track.notes);
        return out;
    }

    static QStringList lyrics(const MusicTrack &track)
    {
        QStringList out;
        for (const NoteEvent &n : track.notes)
            out.append(n.lyric);
        return out;
    }

    // "action: before → after" for each row, in order.
    static QStringList rowTexts(const CleanupReport &report)
    {
        QStringList out;
        for (const ConversionLogEntry &e : report.entries)
            out.append(e.action + QStringLiteral(": ") + e.before + QStringLiteral(" → ") + e.after);
        return out;
    }

    // One note with this lyric in one unmuted track.
    static MusicDocument songOfLyric(const QString &lyric)
    {
        NoteEvent n = note(0, 480, "");
        n.lyric = lyric;
        return song({track({n})});
    }
};

} // namespace orvel::test
