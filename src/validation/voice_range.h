#pragma once
// Which MIDI pitches a NEUTRINO voice can sing: from the voice's own
// info.toml in the NEUTRINO folder when it states a range, else from the
// built-in table of known voices, else C2 to C6. The NEUTRINO folder and the
// selected voice are process-wide settings pushed in by the application
// state; one answer per voice name is cached. Main thread only.
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

class VoiceRange {
public:
    struct Range
    {
        int64_t low = 36;
        int64_t high = 84;
        // The voice the range was made for; empty when none was known.
        QString voice;
        // Read from the voice's info.toml.
        bool fromModel = false;

        friend bool operator==(const Range &, const Range &) = default;
    };

    static constexpr int64_t defaultLow = 36;
    static constexpr int64_t defaultHigh = 84;

    // Stores the folder and the selected voice and forgets every cached range.
    static void configure(const QString &neutrinoDirectory, const QString &selectedVoice);
    // Raised by every configure (and reset): a range found before may differ
    // from one found after.
    static uint64_t generation();
    // The range for a track's voice name; an empty name stands for the
    // selected voice. Never fails.
    static Range range(const QString &voice);
    // Before any configure call: reads the folder and voice once from the
    // saved synthesis settings (config.json in Orvel's data folder).
    static void loadConfigIfNeeded();
    // Keyed by the voice name in upper case.
    static const QHash<QString, Range> &builtInRanges();
    // One integer setting of an info.toml text, read line by line.
    static std::optional<int64_t> tomlInteger(const QString &text, const QString &key);
    // Back to the state at start-up (nothing configured, nothing cached).
    static void resetForTesting();
};

} // namespace orvel
