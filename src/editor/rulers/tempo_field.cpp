/*
 * Picks the tempo and signature that stand for the song's start, and turns typed tempo text back
 * into a value. sync writes the text together with a reference copy, setText replaces the text
 * alone, and commit parses only when the two differ.
 */
#include "editor/rulers/tempo_field.h"

#include <QByteArray>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace orvel {

double TempoField::displayedTempo(const MusicDocument &song)
{
    const TempoEvent *earliest = nullptr;
    for (const TempoEvent &event : song.tempoMap) {
        // Ends the search at once, so tick 0 wins even over an event with a negative tick.
        if (event.tick == 0)
            return event.bpm;
        if (!earliest || event.tick < earliest->tick)
            earliest = &event;
    }
    return earliest ? earliest->bpm : 120.0;
}

std::pair<int64_t, int64_t> TempoField::displayedTimeSignature(const MusicDocument &song)
{
    const TimeSignatureEvent *earliest = nullptr;
    for (const TimeSignatureEvent &event : song.timeSignatures) {
        if (!earliest || event.tick < earliest->tick)
            earliest = &event;
    }
    if (!earliest)
        return {4, 4};
    return {earliest->numerator, earliest->denominator};
}

std::optional<double> TempoField::parse(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading blanks by itself, so they have to be refused beforehand.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    // The C locale whatever the process's numeric locale is.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // Trailing characters leave the end pointer short, as in "120x"; "inf" and "nan" do parse and
    // fail the second test.
    if (end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString TempoField::wholeText(double bpm)
{
    if (!std::isfinite(bpm))
        return QStringLiteral("120");
    // The clamp keeps the cast within long long.
    return QString::number(static_cast<long long>(std::trunc(std::clamp(bpm, -1e15, 1e15))));
}

void TempoField::sync(double bpm)
{
    m_text = wholeText(bpm);
    m_synced = m_text;
}

std::optional<double> TempoField::commit() const
{
    // A song at 127.9 shows "127"; committing that untouched text would lose the fraction.
    if (m_text == m_synced)
        return std::nullopt;
    const std::optional<double> value = parse(m_text);
    if (!value)
        return std::nullopt;
    return std::clamp(*value, kMinBpm, kMaxBpm);
}

} // namespace orvel
