// A voice's info.toml in the NEUTRINO folder (model/<voice>/info.toml), as
// the score check reads the pitches the voice sings: a range the file
// states runs upward, and one it does not state leaves the built-in range.
#include "fuzz_target.h"

#include "validation/voice_range.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kVoice = QStringLiteral("FUZZVOICE");
const QString kVoiceFolder = QStringLiteral("model/FUZZVOICE");

} // namespace

ORVEL_FUZZ_TARGET(voice_info)
{
    using orvel::VoiceRange;
    static QTemporaryDir neutrino;
    static const bool laidOut = neutrino.isValid() && QDir(neutrino.path()).mkpath(kVoiceFolder);
    if (!laidOut)
        return;
    {
        QFile info(neutrino.filePath(kVoiceFolder + QStringLiteral("/info.toml")));
        if (!info.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            info.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            return;
    }
    // Every configure forgets the ranges read before.
    VoiceRange::configure(neutrino.path(), kVoice);
    const VoiceRange::Range range = VoiceRange::range(QString());
    ORVEL_FUZZ_CHECK(range.voice == kVoice);
    if (range.fromModel)
        ORVEL_FUZZ_CHECK(range.low < range.high);
    else
        ORVEL_FUZZ_CHECK(range.low == VoiceRange::defaultLow &&
                         range.high == VoiceRange::defaultHigh);
    ORVEL_FUZZ_CHECK(VoiceRange::range(kVoice) == range);
    ORVEL_FUZZ_OUTCOME("range: " + std::to_string(range.low) + ".." + std::to_string(range.high) +
                       (range.fromModel ? " from info.toml" : " by default"));
}
