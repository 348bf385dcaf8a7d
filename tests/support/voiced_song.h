#pragma once

#include "model/music_document.h"

namespace orvel::test {

// A long song: `tracks` voiced tracks of `perTrack` notes each, a quarter
// note apart, all sung "ら"; with `latinEvery`, every note whose index is a
// multiple of it sings "la", a lyric the score check reports.
inline MusicDocument voicedSong(int tracks, int perTrack, int latinEvery = 0)
{
    MusicDocument song;
    song.tracks.clear();
    for (int t = 0; t < tracks; ++t) {
        MusicTrack voiced;
        voiced.characterName = QStringLiteral("VOICE");
        QList<NoteEvent> notes;
        notes.reserve(perTrack);
        for (int i = 0; i < perTrack; ++i) {
            const bool latin = latinEvery > 0 && i % latinEvery == 0;
            notes.append(NoteEvent(int64_t(i) * 480, 480, 60 + i % 12, 100,
                                   latin ? QStringLiteral("la") : QStringLiteral("ら")));
        }
        voiced.notes = notes;
        song.tracks.append(voiced);
    }
    return song;
}

} // namespace orvel::test
