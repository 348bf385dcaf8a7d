/*
 * Builds songs by arithmetic on the note and track numbers, with no random source, so equal counts
 * give equal songs and figures can be compared between runs. Tempo changes are added to a finished
 * song, since their spacing is worked out from its end.
 */
#include "support/bench_songs.h"

#include <algorithm>

namespace orvel::bench {

MusicDocument variedSong(int noteCount, int trackCount)
{
    static const char *const lyrics[] = {
        "か", "きゃ", "っ", "ー", "さくら", "ン", "ヴァ", " あ ", "す’き", "ka",
        "がっこう", "ら", "ティ", "漢", "あ!", "", "よ", "しゅー", "ん", "ゆめ",
    };
    // The lyric index moves by 3 for each note, which shares no factor with the 20 lyrics, so any
    // 20 notes in a row use every one.
    constexpr int lyricCount = sizeof(lyrics) / sizeof(lyrics[0]);
    static const int64_t lengths[] = {480, 240, 120, 720, 29, 160, 960, 44};
    static const int64_t gaps[] = {0, 0, 0, 3, 40, 0, 240, 0, 0, 1000};
    MusicDocument song;
    song.tracks.clear();
    // The remainder is dropped: 1,000 notes over 16 tracks gives 62 each, 992 in all. The track
    // count must not be zero.
    const int perTrack = noteCount / trackCount;
    for (int t = 0; t < trackCount; ++t) {
        MusicTrack track;
        track.characterName = t % 2 ? QStringLiteral("NAKUMO") : QString();
        int64_t tick = 0;
        for (int i = 0; i < perTrack; ++i) {
            NoteEvent note;
            note.tick = tick;
            note.duration = lengths[(i + t) % 8];
            note.pitch = 40 + (i * 7 + t) % 50;
            note.lyric = QString::fromUtf8(lyrics[(i * 3 + t) % lyricCount]);
            note.velocity = i % 97 == 0 ? 0 : 100;
            track.notes.append(note);
            // After note 49 the tick stays put, so note 50 starts together with it; on the first
            // track their pitches are 83 and 40.
            if (i % 50 != 49) // every 50th note starts a chord with the next
                tick += note.duration + gaps[(i + t) % 10];
        }
        song.tracks.append(track);
    }
    song.tempoMap.append(TempoEvent{960000, 140});
    return song;
}

MusicDocument plainSong(int noteCount, int trackCount)
{
    static const char *const syllables[] = {"ら", "ん", "さ", "く", "か", "な", "ー", "きゃ"};
    MusicDocument song;
    song.tracks.clear();
    const int perTrack = noteCount / trackCount;
    for (int t = 0; t < trackCount; ++t) {
        MusicTrack track;
        track.name = QStringLiteral("Track %1").arg(t + 1);
        track.characterName = QStringLiteral("VOICE");
        track.notes.reserve(perTrack);
        // The pitch step of 7 shares no factor with 36, so a track passes through all of 48 to 83
        // before repeating.
        for (int i = 0; i < perTrack; ++i)
            track.notes.append(NoteEvent(int64_t(i) * 240, 240, 48 + (i * 7 + t) % 36, 100,
                                         QString::fromUtf8(syllables[(i + t) % 8])));
        song.tracks.append(track);
    }
    return song;
}

void addTempoChanges(MusicDocument &song, int count)
{
    // The minimum of 1920 gives even an empty song a span to divide: three changes then fall at
    // 480, 960 and 1440, and dividing by one more than the count keeps the last before the end.
    const int64_t end = std::max<int64_t>(song.endTick(), 1920);
    for (int i = 1; i <= count; ++i)
        song.tempoMap.append(TempoEvent{end * i / (count + 1), i % 2 ? 90.0 : 150.0});
}

} // namespace orvel::bench
