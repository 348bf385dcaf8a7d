#pragma once

#include "import/vocaloid/vocaloid_controller_curves.h"
#include "model/note_event.h"
#include "model/suggestion_payloads.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// The notebook an importer keeps for one track while it reads a foreign
// project: every value the song cannot carry, every lyric it cleaned or
// changed, every note it dropped, moved or kept but should mention. When the
// track's notes are final, appendNotices() turns it into import notices.
// Shared by the UTAU, OpenUtau, CeVIO, VoiSona, Synthesizer V, VOCALOID and
// Piapro Studio importers; texts are worded by whoever records the entry.
struct ImportFindings {
    struct NoteParams {
        QUuid id;
        int64_t tick = 0;
        QStringList names; // parameter names in first-recorded order, each once
    };
    struct Curve {
        int64_t tick = 0;
        QString name;
    };
    struct PitchWhole {
        QUuid id;
        int64_t tick = 0;
        int64_t semis = 0;
        QString text;
    };
    struct NoteText {
        QUuid id;
        int64_t tick = 0;
        QString text;
    };
    struct Phoneme {
        QUuid id;
        int64_t tick = 0;
        std::optional<QString> kana; // the kana spelling the phonemes, when they can be spelled
        QString text;
    };
    struct Hyphen {
        QUuid id;
        int64_t tick = 0;
    };
    struct Glottal {
        std::optional<QUuid> id; // absent when the note became a rest
        int64_t tick = 0;
        bool kept = false;
    };
    struct VowelLink {
        NoteEvent prev; // the previous note before the link was added to it
        int64_t tick = 0;
        int64_t duration = 0;
        QString kana;
        QString text;
    };
    struct ForeignVoice {
        int64_t count = 0;
        QList<NoteLyricEdit> edits;
        QString text;
    };
    struct TickText {
        int64_t tick = 0;
        QString text;
    };
    struct MaybeNoteText {
        std::optional<QUuid> id;
        int64_t tick = 0;
        QString text;
    };
    struct VCShort {
        NoteEvent prev;
        int64_t tick = 0;
        QString text;
    };

    QList<NoteParams> noteParams;
    QHash<QUuid, qsizetype> noteParamIndex; // note id -> position in noteParams
    QList<Curve> curves;                    // one entry per name, the first recorded
    QList<PitchWhole> pitchWhole;
    QList<NoteText> silent;
    QList<Phoneme> phoneme;
    QList<NoteText> rap;
    QList<NoteText> falsetto;
    QList<NoteText> breath;
    QList<NoteText> suffix;
    QList<Hyphen> hyphen;
    QList<Glottal> glottal;
    QList<NoteText> hint;
    QList<NoteText> hintNoKana;
    QList<VowelLink> vowelLink;
    QList<NoteText> foreignNotes;
    std::optional<ForeignVoice> foreignVoice;
    QList<TickText> dropped;
    QList<NoteText> pitchFix;
    QList<MaybeNoteText> tooLong;
    QList<NoteText> beyondExport;
    QList<TickText> beyondTick;
    QList<VCShort> vcShort;
    QList<TickText> utauBreath;
    QList<NoteText> broken;

    // "ら→ら（4 a）" with kana, "ら（4 a）" without.
    void addPhoneme(const NoteEvent &note, const QString &phonemes,
                    const std::optional<QString> &kana);
    // A Japanese parameter name, shown through the text lookup; once per note.
    void addNoteParam(const QString &name, const NoteEvent &note);
    // Once per name; negative ticks become 0.
    void addCurve(const QString &name, int64_t tick);
    // A whole-note pitch offset ("ら +2（+195¢）"); above 24 semitones it is
    // recorded as a pitch curve instead.
    void addPitchOffset(double semitones, const NoteEvent &note, std::optional<double> cents);
    // "lyric（language）".
    void addForeignNote(const NoteEvent &note, const QString &language);
    // What a VOCALOID part's controller curves do that NEUTRINO cannot
    // follow: whole-semitone bends, silent notes, and the curves left out.
    // Defined in vocaloid/vocaloid_controller_curves.cpp.
    void addVocaloidControllerCurves(const ControllerMap &curves, const QList<NoteEvent> &notes);

    // Turns every finding into places of the song's import notices for the
    // track; `notes` are the track's final notes. Defined with the notice
    // rules in import_findings_notices.cpp.
    void appendNotices(MusicDocument &document, qsizetype trackIndex,
                       const QList<NoteEvent> &notes) const;
};

} // namespace orvel
