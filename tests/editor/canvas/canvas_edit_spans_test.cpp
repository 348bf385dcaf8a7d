#include "editor/canvas/canvas_edit_spans.h"

#include "editor/editor_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;

// Two tracks, the first the current one, the second sounding.
CanvasDrawnNotes drawnSong()
{
    QList<NoteEvent> notes;
    for (int i = 0; i < 300; ++i)
        notes.append(note(i * 480, 480, 60 + i % 12, QString()));
    CanvasDrawnNotes drawn;
    drawn.song = song({track(notes), track({note(0, 960, 48), note(960, 960, 50)})});
    drawn.currentTrack = 0;
    return drawn;
}

// What the canvas must draw again: everything, or the notes and slur
// stretches the edits name, compared as ticks and pitches.
TEST(CanvasEditSpansTest, AnEditNamesItsNotesOrAsksForTheWholeCanvas)
{
    struct Case {
        const char *name;
        std::function<void(CanvasDrawnNotes &)> edit;
        bool whole;
        // The notes named, as tick and pitch, the old version first.
        QList<std::pair<int64_t, int64_t>> notes;
        QList<std::pair<int64_t, int64_t>> tickSpans = {};
    };
    const Case cases[] = {
        {"nothing", [](CanvasDrawnNotes &) {}, false, {}},
        {"one note transposed", [](CanvasDrawnNotes &d) { d.song.tracks[0].notes[10].pitch = 90; }, false,
         {{4800, 70}, {4800, 90}}},
        {"a note of the other track moved", [](CanvasDrawnNotes &d) { d.song.tracks[1].notes[1].tick = 1200; },
         false, {{960, 50}, {1200, 50}}},
        {"a note added at the end", [](CanvasDrawnNotes &d) { d.song.tracks[0].notes.append(note(200000, 480, 60, QString())); },
         false, {{200000, 60}}},
        {"the current track muted", [](CanvasDrawnNotes &d) { d.song.tracks[0].isMuted = true; }, false, {}},
        {"a note selected", [](CanvasDrawnNotes &d) { d.selection = {d.song.tracks[0].notes[3].id}; }, false,
         {{1440, 63}, {1440, 63}}},
        {"a note marked", [](CanvasDrawnNotes &d) { d.issues = {{d.song.tracks[0].notes[4].id, NoteIssue::Overlap}}; },
         false, {{1920, 64}, {1920, 64}}},
        {"a slur set",
         [](CanvasDrawnNotes &d) { d.song.tracks[0].notes[5].slurToNext = true; },
         false,
         {{2400, 65}, {2400, 65}},
         // From the end of the note before to the start of the note after.
         {{2400, 2880}, {2400, 2880}}},
        {"another tempo", [](CanvasDrawnNotes &d) { d.song.tempoMap = {{0, 90.0}}; }, true, {}},
        {"another time signature", [](CanvasDrawnNotes &d) { d.song.timeSignatures = {{0, 3, 4}}; }, true, {}},
        {"another current track", [](CanvasDrawnNotes &d) { d.currentTrack = 1; }, true, {}},
        {"a track added", [](CanvasDrawnNotes &d) { d.song.tracks.append(track({})); }, true, {}},
        {"a track's colour", [](CanvasDrawnNotes &d) { d.song.tracks[1].colorHex = QStringLiteral("#112233"); },
         true, {}},
        {"the other track muted", [](CanvasDrawnNotes &d) { d.song.tracks[1].isMuted = true; }, true, {}},
        {"the first lyric of the track",
         [](CanvasDrawnNotes &d) { d.song.tracks[0].notes[0].lyric = QStringLiteral("ら"); }, true, {}},
        {"every note transposed",
         [](CanvasDrawnNotes &d) {
             for (NoteEvent &n : d.song.tracks[0].notes)
                 n.pitch += 1;
         },
         true, {}},
        {"every note selected",
         [](CanvasDrawnNotes &d) {
             for (const NoteEvent &n : std::as_const(d.song.tracks[0].notes))
                 d.selection.insert(n.id);
         },
         true, {}},
    };
    const CanvasDrawnNotes before = drawnSong();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasDrawnNotes after = before;
        c.edit(after);
        const CanvasEditSpans spans = CanvasEditSpans::between(before, after);
        EXPECT_EQ(spans.whole, c.whole);
        QList<std::pair<int64_t, int64_t>> named;
        for (const NoteEvent &n : spans.notes)
            named.append({n.tick, n.pitch});
        EXPECT_EQ(named, c.notes);
        EXPECT_EQ(spans.tickSpans, c.tickSpans);
    }
}

// A voice's colour stands for the track's own: an undo that writes the
// voice's colour into the track leaves the notes as they were drawn.
TEST(CanvasEditSpansTest, TheColourDrawnDecidesNotTheColourStored)
{
    CanvasDrawnNotes before = drawnSong();
    before.trackColors = {QStringLiteral("#AABBCC"), QStringLiteral("#DDEEFF")};
    CanvasDrawnNotes after = before;
    after.song.tracks[0].colorHex = QStringLiteral("#AABBCC");
    EXPECT_TRUE(CanvasEditSpans::between(before, after).isEmpty());
    after.trackColors[0] = QStringLiteral("#000000");
    EXPECT_TRUE(CanvasEditSpans::between(before, after).whole);
}

} // namespace
} // namespace orvel
