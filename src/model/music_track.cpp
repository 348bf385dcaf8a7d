#include "model/music_track.h"

namespace orvel {

const QString &MusicTrack::defaultColorHex()
{
    // chromaScaledHex("#33CCBB", 0.5), the first palette colour.
    static const QString hex = QStringLiteral("#85C0B7");
    return hex;
}

} // namespace orvel
