/*
 * Maps each preview instrument to its stored text and its General MIDI program, and the text back
 * to the instrument.
 */
#include "audio/preview_instrument.h"

namespace orvel {

QString rawValue(PreviewInstrument instrument)
{
    switch (instrument) {
    case PreviewInstrument::piano:
        return QStringLiteral("piano");
    case PreviewInstrument::choir:
        return QStringLiteral("choir");
    case PreviewInstrument::flute:
        return QStringLiteral("flute");
    case PreviewInstrument::organ:
        return QStringLiteral("organ");
    case PreviewInstrument::synth:
        return QStringLiteral("synth");
    }
    // Reached only by a value outside the enumerators; generalMIDIProgram() falls back to the
    // piano's program likewise.
    return QStringLiteral("piano");
}

std::optional<PreviewInstrument> previewInstrumentFromRaw(QStringView raw)
{
    // Comparing with rawValue() keeps the texts in one place. The match is exact, so "Piano" gives
    // none, and an instrument left out of kPreviewInstruments could not be read back.
    for (PreviewInstrument instrument : kPreviewInstruments) {
        if (raw == rawValue(instrument))
            return instrument;
    }
    return std::nullopt;
}

int generalMIDIProgram(PreviewInstrument instrument)
{
    switch (instrument) {
    case PreviewInstrument::piano:
        return 0; // Acoustic Grand Piano
    case PreviewInstrument::choir:
        return 52; // Choir Aahs
    case PreviewInstrument::flute:
        return 73; // Flute
    case PreviewInstrument::organ:
        return 19; // Church Organ
    case PreviewInstrument::synth:
        return 81; // Lead 2 (sawtooth)
    }
    return 0;
}

} // namespace orvel
