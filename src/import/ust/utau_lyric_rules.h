#pragma once

#include "import/import_findings.h"
#include "model/imported_lyric.h"
#include "model/note_event.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace orvel {

// UTAU voice banks are driven by lyric conventions NEUTRINO does not know:
// rests written "R", continuous-vowel prefixes ("a か"), CVVC consonant links
// ("a k") and vowel links ("a i") placed as short notes of their own, and
// marks after the kana ("か↑", "さA4"). These pure functions recognise them
// for the .ust and .ustx importers. Ticks are at 480 per quarter note.

// The lyric trimmed of white space and parted at spaces and tabs, empty
// pieces dropped: "a  か" has the parts "a" and "か".
QStringList utauLyricParts(const QString &lyric);

// The sung syllable of a lyric: the last part of "a か" or "- さ".
QString utauLyricBody(const QString &lyric);

// The kana of a lyric whose end is a pure UTAU mark ("かA4", "さ↑", "か強");
// nothing when there is no such mark to take off.
std::optional<QString> utauSuffixStripped(const QString &lyric);

// "R", "rest", "a R", "- rest", "- r"; not "a r" (a link to r) nor "".
bool isUTAURest(const QString &lyric);

// The consonant of a CVVC consonant link ("a k" gives k, "o ts" gives ts).
std::optional<QString> utauVCConsonant(const QString &lyric);

// The consonants a lyric can begin with, for kana ("ふ" gives f and h, "しゃ"
// gives sh, shy, s and sy) and for romaji ("kya" gives ky).
QStringList onsetConsonants(const QString &lyric);

// What a lyric that follows a note without a gap is to that note.
enum class VCNoteClass {
    linked = 0,      // a consonant link that matches the next note's onset
    linkedShort = 1, // a consonant link taken as one for its shortness alone
    notALink = 2,
};

VCNoteClass classifyVCNote(const QString &lyric, int64_t length, int64_t previousDuration,
                           const std::optional<QString> &nextLyric);

// The vowel kana a CVVC vowel link ("a i" before "い") stands for, when the
// link is short beside the note it follows and the next note begins with
// that vowel; nothing otherwise.
std::optional<QString> cvvcVowelLinkKana(const QString &lyric, int64_t length,
                                         int64_t previousDuration,
                                         const std::optional<QString> &nextLyric);

// Every breath note ("息", "br", ...) of the notes in tick order, with its
// trimmed lyric, as the note pass will fold it for the given source.
QList<ImportFindings::TickText> utauBreathPlaces(const QList<NoteEvent> &notes,
                                                 ImportedNoteSource source);

} // namespace orvel
