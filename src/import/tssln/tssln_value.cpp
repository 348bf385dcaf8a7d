/*
 * Turns a stored property into the integer, real number or display text a caller asks for. The
 * readings accept null and try the typed accessors, each of which gives null unless the payload
 * holds exactly its type. intValue() only adds numeric text to what plainIntValue() reads.
 */
#include "import/tssln/tssln_value.h"

#include "import/strict_numbers.h"
#include "model/ticks.h"

#include <cmath>

namespace orvel {

namespace {

int64_t roundedTicks(double value)
{
    if (!std::isfinite(value))
        return 0;
    // The range is checked before the cast, since converting a double outside int64_t is
    // undefined. 2.5 gives 3, -2.5 gives -3, and 1e12 gives tickCeiling.
    const double rounded = std::round(value);
    if (rounded <= -double(tickCeiling))
        return -tickCeiling;
    if (rounded >= double(tickCeiling))
        return tickCeiling;
    return int64_t(rounded);
}

} // namespace

TSSLNValue::Kind TSSLNValue::kind() const
{
    // The numbers are positions in Payload, with the empty state at 0, so reordering its types
    // means changing these cases.
    switch (m_payload.index()) {
    case 1:
        return Kind::int_;
    case 2:
        return Kind::double_;
    case 3:
        return Kind::bool_;
    case 4:
        return Kind::string;
    case 5:
        return Kind::binary;
    default:
        return Kind::other;
    }
}

std::optional<int64_t> TSSLNValue::plainIntValue(const TSSLNValue *value)
{
    if (!value)
        return std::nullopt;
    if (const int64_t *i = value->asInt())
        return *i;
    if (const double *d = value->asDouble())
        return roundedTicks(*d);
    if (const bool *b = value->asBool())
        return *b ? 1 : 0;
    return std::nullopt;
}

std::optional<int64_t> TSSLNValue::intValue(const TSSLNValue *value)
{
    if (value) {
        // Text is decided here alone; if strictInt() rejects it, there is no second try.
        if (const QString *text = value->asString())
            return strictInt(*text);
    }
    return plainIntValue(value);
}

std::optional<double> TSSLNValue::doubleValue(const TSSLNValue *value)
{
    if (!value)
        return std::nullopt;
    if (const int64_t *i = value->asInt())
        return double(*i);
    if (const double *d = value->asDouble())
        return *d;
    if (const QString *text = value->asString())
        return parseCLocaleNumber(text->trimmed());
    // A flag ends here: unlike plainIntValue(), this reading does not take it as 1 or 0.
    return std::nullopt;
}

std::optional<QString> TSSLNValue::valueText(const TSSLNValue *value)
{
    if (!value)
        return std::nullopt;
    switch (value->kind()) {
    case Kind::int_:
        return QString::number(*value->asInt());
    case Kind::double_:
        return placeNumberText(*value->asDouble());
    case Kind::bool_:
        return *value->asBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::string:
        return *value->asString();
    case Kind::binary:
    case Kind::other:
        break;
    }
    return QStringLiteral("?");
}

} // namespace orvel
