#pragma once

#include "model/note_event.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace orvel {

struct ImportFindings;
struct MusicDocument;

// What a VOCALOID reader (.vsqx or .vpr) keeps for one track beyond the
// shared ImportFindings: notes it dropped, moved or kept against the
// source's rules, phonemes that spell no kana, and breath notes. Filled
// while the track's parts are read, then turned into import notices once.
struct VocaloidFindings {
    struct Dropped {
        int64_t tick = 0;
        int64_t pitch = 60;
        QString lyric;
        QString text;
    };
    struct Replaced {
        std::optional<QUuid> id; // none for a part's position
        int64_t tick = 0;
        QString text;
    };
    struct NoteText {
        QUuid id;
        int64_t tick = 0;
        QString text;
    };
    struct Breath {
        std::optional<QUuid> prev; // the note that now carries the breath mark
        NoteEvent removed;
        bool setPrev = false; // this entry set that mark
    };

    QList<Dropped> droppedNotes;
    QList<Replaced> replacedValues;
    QList<NoteText> before;
    QList<NoteText> outside;
    QList<QString> farBefore;
    QList<NoteText> unmapped;
    QList<Breath> breaths;
    QSet<QUuid> breathIDs;
    QHash<QUuid, QString> breathText;

    void addReplacedValue(std::optional<QUuid> id, int64_t tick, const QString &text);
    void addBefore(const NoteEvent &note);
    void addOutside(const NoteEvent &note);

    // The locked phonemes of a note (trimmed, not empty): a breath symbol
    // makes it a breath note; phonemes that spell other kana than the lyric
    // go to `findings` as a phoneme override; phonemes that spell no kana
    // are kept in `unmapped`.
    void addPhoneme(const NoteEvent &note, const QString &phonemes, ImportFindings &findings);

    // The track's notes, sorted, without its breath notes: the note before
    // each gets a breath mark instead, and `breaths` records how to undo it.
    QList<NoteEvent> applyBreaths(const QList<NoteEvent> &notes);

    // One place per entry in the song's VOCALOID notices for the track (none
    // for a track that kept no note); `notes` are the track's final notes.
    void appendNotices(MusicDocument &document, std::optional<qsizetype> trackIndex,
                       const QList<NoteEvent> &notes) const;

    // "br1" … "br5" exactly, after trimming.
    static bool isBreathSymbol(const QString &text);
};

} // namespace orvel
