#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace orvel {

// One JSON value of the AI command channel: the arguments a request carries
// and the results a command answers. Unlike QJsonValue it keeps whole
// numbers apart from real ones (a command may accept 3 and refuse 3.5) and it
// never writes NaN or infinity as null: a reply that holds one is refused as
// a whole (McpCommandLayer::encodeResponse). Compared by value: equal case
// and equal payload.
class McpJSON {
  public:
    // Object keys in Unicode code-point order, so objects iterate (and are
    // written) sorted the way UTF-8 bytes sort.
    struct KeyOrder {
        bool operator()(const QString &a, const QString &b) const;
    };
    using Array = std::vector<McpJSON>;
    using Object = std::map<QString, McpJSON, KeyOrder>;

    // In the order reading tries them: a number is an integer when it can be.
    enum class Kind { boolean, integer, real, string, array, object, null };

    McpJSON() = default; // null
    McpJSON(std::nullptr_t) {}
    McpJSON(bool value) : m_value(value) {}
    // Every integer type; an unsigned value past the signed 64-bit range
    // becomes a real number, as reading it would.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    McpJSON(T value)
    {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (value > uint64_t(std::numeric_limits<int64_t>::max())) {
                m_value = double(value);
                return;
            }
        }
        m_value = int64_t(value);
    }
    McpJSON(double value) : m_value(value) {}
    McpJSON(float value) : m_value(double(value)) {}
    McpJSON(QString value) : m_value(std::move(value)) {}
    McpJSON(const char *utf8) : m_value(QString::fromUtf8(utf8)) {}
    McpJSON(Array value) : m_value(std::move(value)) {}
    McpJSON(Object value) : m_value(std::move(value)) {}

    // The value, or null when there is none.
    template <typename T> static McpJSON orNull(const std::optional<T> &value)
    {
        return value ? McpJSON(*value) : McpJSON();
    }

    Kind kind() const { return Kind(m_value.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // Each answers only for its own case: asInt() is none for 3.5 and for
    // true, asDouble() is none for 3. asNumber() takes either number.
    std::optional<bool> asBool() const;
    std::optional<int64_t> asInt() const;
    std::optional<double> asDouble() const;
    std::optional<double> asNumber() const;
    const QString *asString() const;
    const Array *asArray() const;
    const Object *asObject() const;

    friend bool operator==(const McpJSON &, const McpJSON &) = default;

    // Reads one JSON text. None when it is not JSON, holds trailing text, a
    // number beyond the range of a double, or nests deeper than
    // jsonNestingLimit. A number whose value is a whole number within the
    // signed 64-bit range is an integer however it is written (3, 3.0,
    // 3e0, 30e-1); every other number is real.
    static std::optional<McpJSON> parse(QByteArrayView utf8);

    // Compact UTF-8 JSON, keys sorted at every depth, "/" written as "\/",
    // real numbers in their shortest form that reads back to the same
    // double. None when a real number anywhere is not finite.
    std::optional<QByteArray> toCompactJSON() const;

  private:
    // The alternatives in Kind's order.
    std::variant<bool, int64_t, double, QString, Array, Object, std::nullptr_t> m_value = nullptr;
};

} // namespace orvel
