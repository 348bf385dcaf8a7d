#pragma once

#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace orvel {

// The synthesis settings: where the NEUTRINO folder is, which voice sings,
// and the options handed to NEUTRINO's `neutrino` program. A plain value,
// stored as config.json; nothing here validates or clamps a field.
struct NEUTRINOConfig {
    QString neutrinoDirectory;
    QString selectedCharacterName;
    int64_t numThreads = 4;
    int64_t transposeKey = 0;
    QString supportModel;
    bool useGpu = false;
    int64_t gpuId = 0;
    bool useBestGpu = false;
    bool singlePhraseMode = false;
    int64_t singlePhraseNumber = 1;
    bool skipTiming = false;
    bool skipF0 = false;
    bool skipMelspec = false;
    bool skipWav = false;

    // All fourteen keys, every one always written.
    QJsonObject toJson() const;

    // Reads the fourteen keys. A key that is missing, null or of another type
    // takes its default while the others keep their values, so one damaged
    // key never resets every setting. Other keys are ignored.
    static NEUTRINOConfig fromJson(const QJsonObject &object);

    // Texts compare as Unicode text: canonically equivalent forms are equal.
    friend bool operator==(const NEUTRINOConfig &a, const NEUTRINOConfig &b);
};

} // namespace orvel
