#pragma once

#include "ai/mcp_json.h"
#include "ai/mcp_open_error.h"
#include "ai/mcp_pitch.h"
#include "ai/mcp_selection.h"
#include "ai/mcp_sing_scope.h"
#include "ai/mcp_timing.h"
#include "model/music_document.h"
#include "model/phoneme.h"
#include "model/pitch_curve.h"
#include "model/validation_issue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel {

// Everything a command may read or change of the application, as one record
// of closures; the command layer reaches nothing else. The channel asks its
// host provider for a fresh record for every request line.
//
// An empty optional closure is a capability the host lacks: the commands that
// need it answer notAvailable with their "この口では…" sentence (McpMessages).
// The required ones start out as a host with no song and nothing to offer,
// so a test builds only what it needs. Paths are absolute file paths.
//
// Closures that throw throw McpArgError. Every closure except
// defaultSaveFolder works on main-thread objects and is called on the main
// thread only.
struct McpHost {
    struct History {
        QStringList undo; // newest first, at most 20
        QStringList redo;
    };

    // --- Required -------------------------------------------------------------
    // A copy of the open song, or none.
    std::function<std::optional<MusicDocument>()> document = [] {
        return std::optional<MusicDocument>();
    };
    std::function<bool()> isDirty = [] { return false; };
    // The file the song was opened from or saved to.
    std::function<std::optional<QString>()> documentPath = [] {
        return std::optional<QString>();
    };
    // Where saves and exports without a path go when the song has no file.
    std::function<std::optional<QString>()> defaultSaveFolder = [] {
        return std::optional<QString>();
    };

    // --- Optional -------------------------------------------------------------
    // Opens the file in the editor; `replaceEdits` lets it drop pitch or
    // timing edits that were never sung. The editor reads the file off the
    // main thread, so `done` is told later (or at once, for a refusal):
    // nothing when the song is open, else why not. The channel serves other
    // requests meanwhile.
    using OpenDone = std::function<void(const std::optional<McpOpenError> &failure)>;
    std::function<void(const QString &path, bool replaceEdits, OpenDone done)> open;
    // Why opening another song now would lose pitch or timing edits that
    // were never sung (which no song file holds), naming the ways on; none
    // when nothing unsung would be lost. Absent: a host without such edits.
    std::function<std::optional<QString>()> unsungEditsRefusal;
    // The song was saved to the path.
    std::function<void(const QString &path)> didSave;
    // The new song as one undo step with the label.
    std::function<void(const QString &label, const MusicDocument &song)> commit;
    std::function<std::optional<McpPitch>()> pitch;
    std::function<void(const QString &label, const PitchCurve &edited)> commitPitch;
    std::function<std::optional<McpTiming>()> timing;
    std::function<void(const QString &label, const QList<Phoneme> &phonemes)> commitTiming;
    std::function<QList<ValidationIssue>()> issues;
    // True when the fix changed the song (one undo step with the label).
    std::function<bool(const QString &label, const ValidationIssue &issue,
                       const ValidationIssue::Suggestion &suggestion)>
        applySuggestion;
    std::function<std::optional<qsizetype>()> currentTrack;
    std::function<void(qsizetype track)> selectTrack;
    // A value, not a closure: whether the export commands may write files.
    bool exportAllowed = false;
    // Starts a mixdown and answers its status object; `replaceEdits` lets
    // it replace pitch or timing edits that were never sung.
    std::function<McpJSON(McpSingScope scope, bool replaceEdits)> sing;
    std::function<std::optional<McpJSON>()> singStatus;

    // --- Required -------------------------------------------------------------
    std::function<bool()> isSynthesizing = [] { return false; };
    // The editor is reading a song in: the commands that change the song
    // (those the command table marks) answer notAvailable meanwhile, and
    // document.open is refused.
    std::function<bool()> isReadingSong = [] { return false; };
    // Whether the editor has registered what the commands need; asked only
    // while the channel's readiness grace lasts.
    std::function<bool()> isReady = [] { return true; };

    // --- Optional -------------------------------------------------------------
    std::function<History()> history;
    // false undoes, true redoes.
    std::function<void(bool redo)> undoRedo;
    std::function<McpSelection()> selection;
    std::function<void(const McpSelection &selection)> setSelection;
};

} // namespace orvel
