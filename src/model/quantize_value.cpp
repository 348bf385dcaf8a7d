/*
 * Gives each grid value a text and a length in ticks, and finds a value again from its text. The
 * reverse lookup walks the list and compares with rawValue, so the texts stand in one place. A new
 * case needs an entry in the list and in both switches; without the list entry its text would not
 * be recognised.
 */
#include "model/quantize_value.h"

#include "base/checked_arithmetic.h"

namespace orvel {

const QList<QuantizeValue> &allQuantizeValues()
{
    static const QList<QuantizeValue> values = {
        QuantizeValue::Whole,    QuantizeValue::Half,      QuantizeValue::Quarter,
        QuantizeValue::Eighth,   QuantizeValue::Sixteenth, QuantizeValue::ThirtySecond,
        QuantizeValue::TripletQ, QuantizeValue::TripletE};
    return values;
}

QString rawValue(QuantizeValue value)
{
    switch (value) {
    case QuantizeValue::Whole:
        return QStringLiteral("1");
    case QuantizeValue::Half:
        return QStringLiteral("1/2");
    case QuantizeValue::Quarter:
        return QStringLiteral("1/4");
    case QuantizeValue::Eighth:
        return QStringLiteral("1/8");
    case QuantizeValue::Sixteenth:
        return QStringLiteral("1/16");
    case QuantizeValue::ThirtySecond:
        return QStringLiteral("1/32");
    case QuantizeValue::TripletQ:
        return QStringLiteral("1/4T");
    case QuantizeValue::TripletE:
        return QStringLiteral("1/8T");
    }
    return {};
}

std::optional<QuantizeValue> quantizeValueFromRawValue(const QString &raw)
{
    for (QuantizeValue value : allQuantizeValues()) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

int64_t ticks(QuantizeValue value, int64_t q)
{
    switch (value) {
    case QuantizeValue::Whole:
        return saturatingMul(q, 4);
    case QuantizeValue::Half:
        return saturatingMul(q, 2);
    case QuantizeValue::Quarter:
        return q;
    case QuantizeValue::Eighth:
        return q / 2;
    case QuantizeValue::Sixteenth:
        // Short grids are held at 1 tick: at q = 3 the division alone would give 0.
        return q > 3 ? q / 4 : 1;
    case QuantizeValue::ThirtySecond:
        return q > 7 ? q / 8 : 1;
    case QuantizeValue::TripletQ:
        // 4q / 3, the length of a half-note triplet; exact without overflow.
        return q / 3 * 4 + (q % 3) * 4 / 3;
    // Dividing first and adding the remainder's share gives the same as 2q / 3: for q = 101 it is
    // 66 + 1 = 67. At q = 1 the result would be 0, so 1 is returned.
    case QuantizeValue::TripletE:
        // 2q / 3, the length of a quarter-note triplet.
        return q > 1 ? q / 3 * 2 + (q % 3) * 2 / 3 : 1;
    }
    // Reached only by a number outside the enum, which then counts as a quarter.
    return q;
}

} // namespace orvel
