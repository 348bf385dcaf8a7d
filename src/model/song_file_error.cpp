#include "model/song_file_error.h"

namespace orvel {

QString SongFileError::description() const
{
    if (keyPath.isEmpty())
        return detail;
    return keyPath + QStringLiteral(": ") + detail;
}

} // namespace orvel
