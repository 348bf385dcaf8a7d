#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace orvel {

// The General MIDI sound previews and score playback use, stored in the user
// defaults by its raw value (the case name).
enum class PreviewInstrument { piano, choir, flute, organ, synth };

inline constexpr std::array<PreviewInstrument, 5> kPreviewInstruments = {
    PreviewInstrument::piano, PreviewInstrument::choir, PreviewInstrument::flute,
    PreviewInstrument::organ, PreviewInstrument::synth};

QString rawValue(PreviewInstrument instrument);
// None for a text that is not one of the five raw values.
std::optional<PreviewInstrument> previewInstrumentFromRaw(QStringView raw);
// The General MIDI program, counted from 0, of the melodic bank.
int generalMIDIProgram(PreviewInstrument instrument);

} // namespace orvel
