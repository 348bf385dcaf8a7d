#include "model/json_byte_order_marks.h"

#include <QByteArrayView>

#include <algorithm>

namespace orvel {

namespace {

const QByteArrayView kQuotedMark("\"\xEF\xBB\xBF", 4);
const QByteArrayView kEscapedMark("\\ufeff", 6);
// The escape is this much longer than the mark.
constexpr qsizetype kGrowth = 3;

// The first mark right after a quote from `from` on, or -1.
qsizetype nextMark(const QByteArray &json, qsizetype from)
{
    const qsizetype quote = json.indexOf(kQuotedMark, from);
    return quote < 0 ? -1 : quote + 1;
}

} // namespace

QByteArray JsonByteOrderMarks::escaped(const QByteArray &json)
{
    qsizetype mark = nextMark(json, 0);
    if (mark < 0)
        return json;
    QByteArray out;
    out.reserve(json.size() + 16 * kGrowth);
    qsizetype copied = 0;
    for (; mark >= 0; mark = nextMark(json, mark + 3)) {
        out.append(json.constData() + copied, mark - copied);
        out.append(kEscapedMark);
        copied = mark + 3;
    }
    out.append(json.constData() + copied, json.size() - copied);
    return out;
}

qsizetype JsonByteOrderMarks::offsetIn(const QByteArray &json, qsizetype escapedOffset)
{
    qsizetype growth = 0;
    for (qsizetype mark = nextMark(json, 0); mark >= 0; mark = nextMark(json, mark + 3)) {
        const qsizetype escapedMark = mark + growth;
        if (escapedOffset < escapedMark)
            break;
        // Inside the escape: the mark it stands for.
        if (escapedOffset < escapedMark + kEscapedMark.size())
            return mark;
        growth += kGrowth;
    }
    return std::max<qsizetype>(0, escapedOffset - growth);
}

} // namespace orvel
