/*
 * Drives one SongEndCache through a chain of edits and compares each answer with
 * MusicDocument::endTick() on the same document. The edits build on each other: the loop copies
 * the current song, changes the copy, makes it current and then asks the cache twice. The cache
 * lives through the whole chain, so whatever it keeps from one song has to hold, or be dropped,
 * for the next.
 */
#include "editor/song_end_cache.h"

#include "editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// One cache follows a song through edits of every kind; after each it must
// give the end a fresh walk over every note gives.
TEST(SongEndCacheTest, FollowsEveryEditAsAFreshWalkWould)
{
    struct Edit
    {
        const char *name;
        // Runs on the song the row above left, so moving or deleting a row changes what later rows
        // index.
        std::function<void(MusicDocument &)> apply;
    };
    // The first rows move the end from 1440 to 5100 (5000 + 100), to 5010 once shortened, and back
    // to 1440.
    const Edit edits[] = {
        {"nothing", [](MusicDocument &) {}},
        {"a later note in the second track", [](MusicDocument &s) { s.tracks[1].notes.append(note(5000, 100)); }},
        {"that note shortened in place", [](MusicDocument &s) { s.tracks[1].notes.last().duration = 10; }},
        {"that note removed", [](MusicDocument &s) { s.tracks[1].notes.removeLast(); }},
        {"a long track", [](MusicDocument &s) {
             for (int64_t i = 0; i < 4 * NoteList::chunkSize; ++i)
                 s.tracks[1].notes.append(note(i * 10, 10));
         }},
        {"a note of its middle chunk made the last to end", [](MusicDocument &s) {
             s.tracks[1].notes[2 * NoteList::chunkSize + 3].duration = 90000;
         }},
        {"that note shortened again", [](MusicDocument &s) {
             s.tracks[1].notes[2 * NoteList::chunkSize + 3].duration = 10;
         }},
        {"its last chunk's notes removed", [](MusicDocument &s) {
             // The track holds 4 * chunkSize + 1 notes here, its original one included, so
             // chunkSize + 1 of them go.
             s.tracks[1].notes.remove(3 * NoteList::chunkSize, s.tracks[1].notes.size() - 3 * NoteList::chunkSize);
         }},
        {"a note inserted before its chunks", [](MusicDocument &s) { s.tracks[1].notes.insert(0, note(0, 60000)); }},
        {"a long first note", [](MusicDocument &s) { s.tracks[0].notes.first().duration = 9000; }},
        {"the tracks swapped", [](MusicDocument &s) { s.tracks.swapItemsAt(0, 1); }},
        {"the longest track removed", [](MusicDocument &s) { s.tracks.removeAt(1); }},
        {"an empty track added", [](MusicDocument &s) { s.tracks.append(track({})); }},
        {"a track with a later note added", [](MusicDocument &s) { s.tracks.append(track({note(7000, 1)})); }},
        {"every track emptied", [](MusicDocument &s) {
             for (MusicTrack &t : s.tracks)
                 t.notes.clear();
         }},
        {"no tracks", [](MusicDocument &s) { s.tracks.clear(); }},
    };
    MusicDocument current = song({track({note(0, 480), note(480, 960)}), track({note(100, 50)})});
    SongEndCache cache;
    // 480 + 960. This is the one absolute expectation; the loop only compares two computed ends.
    EXPECT_EQ(cache.endTick(current), 1440);
    for (const Edit &edit : edits) {
        MusicDocument edited = current; // shares every track's notes until written
        edit.apply(edited);
        current = edited;
        EXPECT_EQ(cache.endTick(current), current.endTick()) << edit.name;
        // No edit lies between the two calls, so this checks what the call above left in the
        // cache.
        EXPECT_EQ(cache.endTick(current), current.endTick()) << edit.name << ", asked again";
    }
}

} // namespace
} // namespace orvel
