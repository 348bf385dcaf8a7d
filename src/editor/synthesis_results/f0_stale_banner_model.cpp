/*
 * Works out whether the stale-curve warning shows and with which numbers, and signals only when
 * that result differs from the last. Property changes and setSynthesizing() go through schedule(),
 * which folds all requests of one turn into a single recompute(). The texts are made separately,
 * by title() and detail(), from the numbers in the state.
 */
#include "editor/synthesis_results/f0_stale_banner_model.h"

#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"

#include <QTimer>

namespace orvel {

F0StaleBannerModel::F0StaleBannerModel(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    using P = PianoRollViewModel::Property;
    connect(&m_model, &PianoRollViewModel::propertyChanged, this, [this](P property) {
        switch (property) {
        case P::document:
        case P::originalPitchCurve:
        case P::editedPitchCurve:
        case P::waveform:
        case P::synthSnapshot:
        case P::synthSnapshotTracks:
            schedule();
            break;
        default:
            break;
        }
    });
    recompute();
}

void F0StaleBannerModel::setSynthesizing(bool synthesizing)
{
    if (m_synthesizing == synthesizing)
        return;
    m_synthesizing = synthesizing;
    schedule();
}

void F0StaleBannerModel::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared first, so that a change made by a changed() handler can schedule another turn
        // instead of being swallowed.
        m_scheduled = false;
        recompute();
    });
}

void F0StaleBannerModel::recompute()
{
    const State next = evaluate(m_model, m_synthesizing, m_counter);
    if (next == m_state)
        return;
    // Stored before the signal, so a handler reading state() gets the new values.
    m_state = next;
    Q_EMIT changed();
}

F0StaleBannerModel::State F0StaleBannerModel::evaluate(PianoRollViewModel &model, bool synthesizing,
                                                       SynthesisChangeCounter &counter)
{
    State state;
    if (synthesizing)
        return state;
    const bool shorter = model.isEditedF0ShorterThanAudio();
    // Without an original pitch curve no notes are counted, but a short edited curve can still
    // show the banner.
    const SynthesisChangeCounter::Counts counts =
        model.originalPitchCurve()
            ? counter.count(model.synthSnapshot(), model.document(), model.synthSnapshotTracks())
            : SynthesisChangeCounter::Counts{};
    if (counts.total() == 0 && !shorter)
        return state;
    state.visible = true;
    state.staleCount = counts.total();
    state.gapSeconds = shorter ? model.audioSecondsBeyondEditedF0() : 0.0;
    return state;
}

QString F0StaleBannerModel::title(int64_t staleCount, double gapSeconds)
{
    const AppLanguage &language = AppLanguage::shared();
    // Negated so that a NaN gap counts as no gap. A gap of exactly 0.5 s is not reported; 0.6 s
    // with no changed notes gives the second title.
    if (!(gapSeconds > kGapThresholdSeconds))
        return language.localized(QStringLiteral("f0 が古くなっています"));
    if (staleCount < 1)
        return language.localized(QStringLiteral("f0 が WAV より短い（後半が未生成）"));
    return language.localized(QStringLiteral("f0 が音符編集と合っていません＋後半が未生成"));
}

QString F0StaleBannerModel::detail(int64_t staleCount, double gapSeconds)
{
    const AppLanguage &language = AppLanguage::shared();
    QStringList parts;
    if (staleCount >= 1)
        parts.append(language.localizedFormat(QStringLiteral("音符 %d 個を変更"), {FormatArg(staleCount)}));
    if (gapSeconds > kGapThresholdSeconds)
        parts.append(
            language.localizedFormat(QStringLiteral("末尾 %.1f 秒分の f0 が無し"), {FormatArg(gapSeconds)}));
    // Reached when neither number is worth naming, for example no changed notes and a gap of 0.3
    // s.
    if (parts.isEmpty())
        return language.localized(QStringLiteral("ピッチカーブはまだ追従していません"));
    return parts.join(QStringLiteral(" ／ ")) + QLatin1Char(' ') +
           language.localized(QStringLiteral("— 再合成を推奨"));
}

} // namespace orvel
