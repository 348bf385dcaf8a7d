/*
 * Carries out a drag that inserts or deletes time, words its label, and supplies the lengths of
 * one grid step, beat and bar that the ruler menu also uses. The label measures the drag in whole
 * bars, else whole beats, else a fraction of a beat. The unit methods read the model or song at
 * each call and store nothing.
 */
#include "editor/rulers/ruler_time_edit.h"

#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/rulers/time_grid.h"
#include "model/music_document.h"
#include "model/quantize_value.h"

#include <algorithm>
#include <cstdlib>

namespace orvel {

namespace {

// The signature in force at `tick`: the last one in list order at or before
// it, 4/4 when there is none.
TimeSignatureEvent signatureInForce(const QList<TimeSignatureEvent> &signatures, int64_t tick)
{
    TimeSignatureEvent found{0, 4, 4};
    for (const TimeSignatureEvent &signature : signatures) {
        if (signature.tick <= tick)
            found = signature;
    }
    return found;
}

} // namespace

void RulerTimeEdit::apply(PianoRollViewModel &model) const
{
    const int64_t span = length();
    // A drag shorter than one tick makes no edit. Otherwise a deletion begins at currentTick and
    // an insertion at startTick, each over the same span.
    if (span < 1)
        return;
    if (deletes())
        model.deleteTime(currentTick, span);
    else if (startTick >= 0)
        model.insertTime(startTick, span);
}

QString RulerTimeEdit::label(int64_t deltaTicks, const MusicDocument &song)
{
    const AppLanguage &language = AppLanguage::shared();
    const int64_t n = deltaTicks < 0 ? -deltaTicks : deltaTicks;
    if (n < 1)
        return language.localized(QStringLiteral("ドラッグで挿入/削除"));
    const QString sign = deltaTicks < 0 ? QStringLiteral("\u2212") : QStringLiteral("+");
    const QString word = deltaTicks < 0 ? language.localized(QStringLiteral("削除"))
                                        : language.localized(QStringLiteral("挿入"));
    const int64_t bar = std::max<int64_t>(1, song.ticksPerBar());
    const QList<TimeSignatureEvent> sorted = sortedSignaturesOrDefault(song.timeSignatures);
    // The earliest signature sets the beat for the label, wherever the drag takes place. At a ppq
    // of 480, a denominator of 4 gives 480 ticks and 8 gives 240.
    const int64_t denominator = std::max<int64_t>(1, sorted.first().denominator);
    const int64_t beat = std::max<int64_t>(1, song.ppq * 4 / denominator);
    // Bars are tried before beats, since a whole bar is often a whole number of beats too. With a
    // bar of 1920 and a beat of 480, 1920 reads as 1 bar, 960 as 2 beats and 720 as 1.50 beats.
    if (n % bar == 0)
        return sign + localizedFormat("%d 小節 %@", static_cast<long long>(n / bar), word);
    if (n % beat == 0)
        return sign + localizedFormat("%d 拍 %@", static_cast<long long>(n / beat), word);
    const QString beats = QString::number(static_cast<double>(n) / static_cast<double>(beat), 'f', 2);
    return sign + localizedFormat("%@ 拍 %@", beats, word);
}

int64_t RulerTimeEdit::gridUnit(const PianoRollViewModel &model)
{
    // The floor of 1 matters to RulerMenuItem::rulerMenu, which divides by this value and by
    // beatUnit.
    return std::max<int64_t>(1, ticks(model.quantizeValue(), model.document().ppq));
}

int64_t RulerTimeEdit::beatUnit(const PianoRollViewModel &model, int64_t tick)
{
    return std::max<int64_t>(1, model.ticksPerBeat(tick));
}

int64_t RulerTimeEdit::barUnit(const MusicDocument &song, int64_t tick)
{
    // The length follows the metre in force at the tick, so the same menu item can move different
    // amounts of time in different parts of a song.
    return barLengthTicks(signatureInForce(song.timeSignatures, tick), song.ppq);
}

} // namespace orvel
