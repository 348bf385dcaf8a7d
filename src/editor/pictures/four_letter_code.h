#pragma once

#include <QtGlobal>

namespace orvel {

// Four letters as one big-endian number, as picture formats built of typed
// blocks (PNG's chunks, an Apple icon's entries) store a block's type.
constexpr quint32 fourLetterCode(const char (&name)[5])
{
    return (quint32(uchar(name[0])) << 24) | (quint32(uchar(name[1])) << 16) |
           (quint32(uchar(name[2])) << 8) | quint32(uchar(name[3]));
}

} // namespace orvel
