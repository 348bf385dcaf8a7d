// The piano-roll canvas in its scroll host: a song with Japanese lyrics on
// two tracks, and the same song after a run of the stand-in NEUTRINO
// (waveform, pitch curves, phonemes and the pitch-curve edit range). And
// the time ruler's questions: tempo, time signature and key.
#include "editor/piano_roll_view_model.h"
#include "editor/ui/rulers/key_signature_dialog.h"
#include "editor/ui/canvas/piano_roll_canvas_host.h"
#include "editor/ui/rulers/tempo_dialog.h"
#include "editor/ui/rulers/time_signature_dialog.h"
#include "editor/voices/voice_color_store.h"
#include "screenshot_scene.h"
#include "stand_in_singer.h"


#include <cstdio>
#include <memory>

using namespace orvel;
using orvel::screenshots::Shot;
using orvel::screenshots::StandInSinger;

namespace {

// The song's tracks that hold notes, with a voice on each so that the
// voices' colours tell them apart.
std::optional<MusicDocument> twoTrackSong(Shot &shot)
{
    // A song with its melody and its UTAU rendering side by side: two
    // tracks of the same Japanese tune, read from a score and a UTAU project.
    std::optional<MusicDocument> melody = shot.importFixture(QStringLiteral("songs/yuuyake.musicxml"));
    std::optional<MusicDocument> utau = shot.importFixture(QStringLiteral("songs/yuuyake.ust"));
    if (!melody || !utau || melody->tracks.isEmpty() || utau->tracks.isEmpty())
        return std::nullopt;
    MusicDocument song = *melody;
    MusicTrack second = utau->tracks.first();
    // The UST is written at its own resolution; bring it to the song's.
    if (utau->ppq != song.ppq && utau->ppq > 0) {
        for (NoteEvent &note : second.notes) {
            note.tick = note.tick * song.ppq / utau->ppq;
            note.duration = std::max<int64_t>(1, note.duration * song.ppq / utau->ppq);
        }
    }
    song.tracks[0].name = QStringLiteral("メロディ");
    song.tracks[0].characterName = QStringLiteral("TestVoiceA");
    second.name = QStringLiteral("UTAU");
    second.characterName = QStringLiteral("TestVoiceB");
    song.tracks.append(second);
    return song;
}

struct RollWindow
{
    explicit RollWindow(const MusicDocument &song)
    {
        colors = std::make_unique<VoiceColorStore>(nullptr);
        colors->setCharacterNames({QStringLiteral("TestVoiceA"), QStringLiteral("TestVoiceB")});
        model = std::make_unique<PianoRollViewModel>(nullptr, *colors);
        model->setDocument(song);
        model->resetUndoHistory();
        host = std::make_unique<PianoRollCanvasHost>(*model);
        host->resize(1280, 640);
        host->setWindowTitle(QStringLiteral("Orvel"));
    }

    std::unique_ptr<VoiceColorStore> colors;
    std::unique_ptr<PianoRollViewModel> model;
    std::unique_ptr<PianoRollCanvasHost> host;
};

} // namespace

ORVEL_SCREENSHOT_SCENE(canvas)
{
    const std::optional<MusicDocument> song = twoTrackSong(shot);
    if (!song)
        return shot.skip(QStringLiteral("the fixture songs did not import"));
    RollWindow roll(*song);
    PianoRollViewModel &model = *roll.model;
    model.setCurrentTrackIndex(0);
    const NoteList &notes = model.document().tracks[0].notes;
    if (notes.size() > 12) {
        // A selection, a slur and a breath, as an edit in progress would show them.
        MusicDocument edited = model.document();
        edited.tracks[0].notes[9].slurToNext = true;
        edited.tracks[0].notes[11].hasBreathAfter = true;
        model.setDocument(edited);
        model.setSelectedNoteIDs({notes[5].id, notes[6].id});
    }
    model.setPlayheadTick(notes.isEmpty() ? 0 : notes[3].tick);
    shot.eachLook([&] { shot.save(roll.host.get(), QStringLiteral("canvas")); });

    // Scale assist in warn mode with the rows of the scale only.
    ScaleAssist assist;
    assist.mode = ScaleAssistMode::Warn;
    assist.rootPitch = 60;
    model.setScaleAssist(assist);
    model.setScaleOnlyDisplay(true);
    shot.eachLook({screenshots::Look{true, QStringLiteral("ja")}, screenshots::Look{false, QStringLiteral("en")}},
                  [&] { shot.save(roll.host.get(), QStringLiteral("canvas-scale")); });
    roll.host->close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(canvas_synthesis)
{
    const std::optional<MusicDocument> song = twoTrackSong(shot);
    if (!song)
        return shot.skip(QStringLiteral("the fixture songs did not import"));
    RollWindow roll(*song);
    PianoRollViewModel &model = *roll.model;
    if (!StandInSinger::singIntoModel(shot, model, shot.scratchPath(QStringLiteral("canvas-synthesis"))))
        return true;
    // An edit since the synthesis: one note moved (shaded), the curve brushed
    // there (red over the sung orange), and the edit range on the selection.
    MusicDocument edited = model.document();
    NoteEvent &moved = edited.tracks[0].notes[8];
    moved.pitch += 2;
    model.setDocument(edited);
    model.setPixelsPerBeat(160.0);
    const double at = model.seconds(moved.tick) + 0.1;
    for (int i = 0; i < 8; ++i)
        model.brushF0(at + 0.02 * i, double(moved.pitch));
    model.setF0BrushDragInProgress(false);
    model.setSelectedNoteIDs({moved.id});
    model.setF0EditMode(true);
    model.setPendingScrollToNoteID(moved.id);
    shot.eachLook([&] { shot.save(roll.host.get(), QStringLiteral("canvas-synthesis")); });
    roll.host->close();
    return true;
}

ORVEL_SCREENSHOT_SCENE(canvas_ruler_questions)
{
    shot.eachLook([&] {
        TempoDialog added(true, QStringLiteral("120"), nullptr);
        shot.save(&added, QStringLiteral("ruler-tempo-new"));
        added.hide();
        TempoDialog edited(false, QStringLiteral("96.5"), nullptr);
        shot.save(&edited, QStringLiteral("ruler-tempo-edit"));
        edited.hide();
        TimeSignatureDialog signature(QStringLiteral("6"), 8, nullptr);
        shot.save(&signature, QStringLiteral("ruler-time-signature"));
        signature.hide();
        KeySignatureDialog key(qsizetype(7), nullptr);
        shot.save(&key, QStringLiteral("ruler-key-signature"));
        key.hide();
    });
    return true;
}
