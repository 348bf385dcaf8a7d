/*
 * Counts a text's occurrences in raw bytes by repeated forward searches, giving up once the cap is
 * reached.
 */
#include "import/byte_offset.h"

#include <QByteArray>
#include <algorithm>

namespace orvel {

int64_t byteOffset(const QString &pattern, QByteArrayView bytes, int64_t limit)
{
    const QByteArray needle = pattern.toUtf8();
    if (needle.isEmpty())
        return 0;
    const int64_t cap = std::max<int64_t>(limit, 1);
    int64_t count = 0;
    qsizetype from = 0;
    while (from < bytes.size()) {
        const qsizetype at = bytes.indexOf(QByteArrayView(needle), from);
        if (at < 0)
            break;
        if (++count >= cap)
            return cap;
        // Resumes behind the whole match, so "aa" counts twice in "aaaa", not three times.
        from = at + needle.size();
    }
    return count;
}

} // namespace orvel
