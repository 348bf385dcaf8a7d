#pragma once

#include "model/note_event.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// What the CeVIO-family importers (.ccs, .ccst, .tssln) note for one source
// track beyond the general ImportFindings: notes they could not place,
// pitches they had to guess or limit, empty lyrics they filled from the
// source's phonemes, and tuning the song cannot carry. Made empty for each
// source track, filled while its notes are read, and turned into notices
// once the track's notes are final.
struct CeVIOFindings {
    // One source value quoted in a place text: "Clock=—" for a missing one.
    struct Field {
        QString key;
        std::optional<QString> value;
    };
    struct TickText {
        int64_t tick = 0;
        QString text;
    };
    struct NoteText {
        QUuid id;
        int64_t tick = 0;
        QString text;
    };

    QList<TickText> droppedNotes;
    QList<NoteText> guessedPitches;
    QList<NoteText> phonemeLyrics;
    QStringList tuningCurves; // labels (lookup keys), each once

    // "あ（Clock=—・Duration=480）" at the tick, held to at least 0.
    void addDroppedNote(int64_t tick, const QString &lyric, const QList<Field> &fields);
    // "ら（PitchStep=7・PitchOctave=— ⇒ G4）".
    void addPitchGuess(const NoteEvent &note, const QList<Field> &fields);
    // Fills an empty lyric with the kana the phonemes spell and records
    // "→あ（a）"; false when the lyric was not empty or there is no kana.
    bool applyLyricFromPhoneme(NoteEvent &note, const QString &phonemes,
                               const std::optional<QString> &kana);
    // A tuning label; a label already listed is not added again.
    void addTuningCurve(const QString &label);

    // Adds the places to the song's notices for the track (no track index:
    // findings of a source track that gave no track). `notes` are the track's
    // final notes: a place points at a note only while it is among them.
    void appendNotices(MusicDocument &document, std::optional<qsizetype> trackIndex,
                       const QList<NoteEvent> &notes) const;
};

// The label under which a source tuning parameter (a .ccs element name or a
// .tssln node type) is reported: "ピッチ曲線" for LogF0 and the like, "声質"
// for every name not listed.
QString cevioParameterLabel(const QString &name);

} // namespace orvel
