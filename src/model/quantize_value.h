#pragma once
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// The editor's grid value; identified by its raw text ("1/4T").
enum class QuantizeValue {
    Whole,
    Half,
    Quarter,
    Eighth,
    Sixteenth,
    ThirtySecond,
    TripletQ,
    TripletE
};

// Every case in declaration order.
const QList<QuantizeValue> &allQuantizeValues();
QString rawValue(QuantizeValue value);
// Exact, case-sensitive match of a raw value.
std::optional<QuantizeValue> quantizeValueFromRawValue(const QString &raw);
// The grid length in ticks at `ppq` ticks per quarter note, remainders
// dropped. The eighth is 0 at ppq 1; callers treat a grid below 1 tick as
// 1 tick or as no grid. Saturates instead of overflowing for huge ppq.
int64_t ticks(QuantizeValue value, int64_t ppq);

} // namespace orvel
