#include "model/bar_ruler.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "model/ticks.h"

#include <algorithm>

namespace orvel {

BarRuler::BarRuler(int64_t ppq, const QList<TimeSignatureEvent> &signatures)
    : m_ppq(std::max<int64_t>(ppq, 1))
{
    m_signatures.reserve(std::max<qsizetype>(signatures.size(), 1));
    for (const TimeSignatureEvent &signature : signatures)
        m_signatures.append(signature.sanitized());
    std::stable_sort(
        m_signatures.begin(), m_signatures.end(),
        [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) { return a.tick < b.tick; });
    if (m_signatures.isEmpty())
        m_signatures.append(TimeSignatureEvent{0, 4, 4});
}

int64_t BarRuler::ticksPerBar(int64_t ppq, const TimeSignatureEvent &signature)
{
    const int64_t denominator = std::max<int64_t>(signature.denominator, 1);
    // A ppq x numerator that does not fit in 64 bits counts as tickCeiling;
    // the x 4 that follows saturates.
    const int64_t perNumerator =
        checkedMul(std::max<int64_t>(ppq, 1), signature.numerator).value_or(tickCeiling);
    return std::max<int64_t>(1, saturatingMul(perNumerator, 4) / denominator);
}

int64_t BarRuler::ticksPerBeat(int64_t ppq, const TimeSignatureEvent &signature)
{
    const int64_t denominator = std::max<int64_t>(signature.denominator, 1);
    return std::max<int64_t>(1, saturatingMul(std::max<int64_t>(ppq, 1), 4) / denominator);
}

BarPosition BarRuler::locate(int64_t tick) const
{
    const int64_t target = std::max<int64_t>(tick, 0);
    const qsizetype count = m_signatures.size();
    int64_t bars = 0;
    int64_t pos = 0;
    qsizetype i = 0;
    // Each pass moves i past at least one signature, so the walk ends after
    // at most `count` passes whatever the values.
    for (;;) {
        while (i + 1 < count && m_signatures[i + 1].tick <= pos)
            ++i;
        const TimeSignatureEvent &active = m_signatures[i];
        const int64_t tpb = ticksPerBar(m_ppq, active);
        const int64_t beat = ticksPerBeat(m_ppq, active);
        const auto within = [&] {
            const int64_t whole = (target - pos) / tpb;
            return BarPosition{saturatingAdd(saturatingAdd(bars, whole), 1), pos + whole * tpb,
                               beat};
        };
        if (i + 1 >= count)
            return within();
        // The next signature's tick is above pos (the loop above passed every
        // one at or before pos), and pos >= 0, so span >= 1 without overflow.
        const int64_t span = m_signatures[i + 1].tick - pos;
        const int64_t k = (span - 1) / tpb + 1; // ceil(span / tpb), at least 1
        const auto length = checkedMul(k, tpb);
        const auto end = length ? checkedAdd(pos, *length) : std::nullopt;
        // No bar line of this signature after pos fits in 64 bits: it
        // governs every tick that remains.
        if (!end || target < *end)
            return within();
        bars += k;
        pos = *end;
    }
}

int64_t BarRuler::barNumber(int64_t tick) const
{
    if (tick < 1)
        return 1;
    return locate(tick).bar;
}

int64_t BarRuler::firstBarTicks() const
{
    qsizetype i = 0;
    while (i + 1 < m_signatures.size() && m_signatures[i + 1].tick <= 0)
        ++i;
    return ticksPerBar(m_ppq, m_signatures[i]);
}

QString BarRuler::beatText(double beat)
{
    QString text = QString::number(beat, 'f', 2); // C locale: always a full stop
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString BarRuler::positionLabel(int64_t tick) const
{
    const int64_t target = std::max<int64_t>(tick, 0);
    const BarPosition position = locate(target);
    const double beats = static_cast<double>(target - position.barStartTick) /
                         static_cast<double>(position.ticksPerBeat);
    return localizedFormat(QStringLiteral("%@小節目%@拍"), QString::number(position.bar),
                           beatText(1.0 + beats));
}

} // namespace orvel
