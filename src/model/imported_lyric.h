#pragma once

#include <QString>

namespace orvel {

// The format a note list was read from, with the small integer codes the
// readers pass.
enum class ImportedNoteSource : int {
    ust = 0,
    ustx = 1,
    svp = 2,
    vsqx = 3,
    vpr = 4,
    ppsf = 5,
    ccs = 6,
    tssln = 7,
    musicXML = 8,
    midi = 9,
};

// How one source lyric is carried into the song: as a lyric, as a lyric
// written in phonemes, or as a note that continues the previous syllable,
// stands for a breath or stands for silence.
struct ImportedLyric
{
    enum class Kind { text, phonemes, continuation, breath, silence };

    Kind kind = Kind::text;
    // The lyric for text; the phoneme text, leading "." kept, for phonemes.
    QString payload;

    static ImportedLyric text(const QString &lyric) { return {Kind::text, lyric}; }
    static ImportedLyric phonemes(const QString &phonemes) { return {Kind::phonemes, phonemes}; }
    static ImportedLyric continuation() { return {Kind::continuation, {}}; }
    static ImportedLyric breath() { return {Kind::breath, {}}; }
    static ImportedLyric silence() { return {Kind::silence, {}}; }

    friend bool operator==(const ImportedLyric &, const ImportedLyric &) = default;
};

// Reads a source lyric by the conventions of the format it came from
// (UTAU's "+", Synthesizer V's "-", "br", "sil" and ".phonemes").
ImportedLyric classifyImportedLyric(const QString &lyric, ImportedNoteSource source);

// "息", "吸", "br" or "breath" (any case), white space around ignored.
bool isBreathLyric(const QString &lyric);

// The form in which lyrics are compared: normalised, katakana turned into
// hiragana ("ー" and other characters stay).
QString katakanaToHiragana(const QString &lyric);

} // namespace orvel
