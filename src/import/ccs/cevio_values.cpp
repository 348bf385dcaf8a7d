#include "import/ccs/cevio_values.h"

#include "base/checked_arithmetic.h"
#include "import/ccs/cevio_findings.h"
#include "import/import_findings.h"
#include "lyrics/kana_conversion.h"
#include "model/imported_lyric.h"

#include <cmath>

namespace orvel {

int64_t cevioClockTicks(int64_t clock)
{
    return clampTick(clock / cevioClocksPerTick);
}

CeVIOPitch cevioPitch(std::optional<int64_t> step, std::optional<int64_t> octave)
{
    const int64_t semitone = step.value_or(0);
    int64_t added = 60;
    if (octave) {
        // An octave too large to count with is taken as the tick ceiling,
        // which limits the pitch to 127 like any other octave out of range.
        const int64_t octaveFromC = checkedAdd(*octave, 1).value_or(tickCeiling);
        added = checkedMul(octaveFromC, 12).value_or(tickCeiling);
    }
    const std::optional<int64_t> raw = checkedAdd(semitone, added);
    const int64_t pitch = raw ? std::clamp<int64_t>(*raw, 0, 127) : (added > 0 ? 127 : 0);
    return {pitch, !step || !octave || !raw || pitch != *raw};
}

double cevioBPM(double value)
{
    if (!std::isfinite(value) || value <= 0)
        return 120.0;
    return std::max(1.0, std::min(value, 1000.0));
}

void applyCeVIOPhonemes(NoteEvent &note, const QString &phonemes, ImportFindings &findings,
                        CeVIOFindings &cevio)
{
    const std::optional<QString> kana =
        KanaConversion::kanaFromPhonemes(QString(phonemes).replace(u',', u' '));
    if (cevio.applyLyricFromPhoneme(note, phonemes, kana))
        return;
    // Katakana lyrics are sung as the same kana: "ド" with the phonemes "d,o"
    // is no disagreement.
    if (kana && katakanaToHiragana(*kana) == katakanaToHiragana(note.lyric.trimmed()))
        return;
    findings.addPhoneme(note, phonemes, kana);
}

} // namespace orvel
