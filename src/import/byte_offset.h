#pragma once

#include <QByteArrayView>
#include <QString>
#include <cstdint>

namespace orvel {

// How often the UTF-8 bytes of `pattern` occur in `bytes`, matches never
// overlapping, counting no further than `limit` (a limit below 1 counts as
// 1); an empty pattern gives 0. Lets a reader refuse a file with too many
// notes after a single bounded scan.
int64_t byteOffset(const QString &pattern, QByteArrayView bytes, int64_t limit);

} // namespace orvel
