/*
 * Turns JSON text into McpJSON values and back. Reading first checks the nesting depth, then lets
 * nlohmann's event parser drive a builder that keeps a stack of the containers still open and
 * hands each finished value to its parent. Number texts that arrive as floating point are examined
 * digit by digit, so whole numbers stay exact. Writing walks the value recursively into one byte
 * buffer and gives up entirely if a real number is not finite.
 */
#include "ai/mcp_json.h"

#include "base/unicode_text.h"
#include "model/json_nesting.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace orvel {

bool McpJSON::KeyOrder::operator()(const QString &a, const QString &b) const
{
    // UTF-16 code units sort like code points except that surrogates
    // (D800-DFFF) must come after E000-FFFF; shift both ranges into place.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Only needed when both units are at or above D800; otherwise plain comparison is already
        // right. For U+FF5E against an emoji starting with D83D, the units become F75E and F83D,
        // so U+FF5E sorts first, as it does in UTF-8.
        if (x >= 0xD800 && y >= 0xD800) {
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x < y;
    }
    // With one key a prefix of the other, the shorter sorts first; equal keys give false, as
    // std::map requires.
    return a.size() < b.size();
}

std::optional<bool> McpJSON::asBool() const
{
    if (const bool *value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<int64_t> McpJSON::asInt() const
{
    if (const int64_t *value = std::get_if<int64_t>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> McpJSON::asDouble() const
{
    if (const double *value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

// Integers beyond 2^53 in magnitude may be rounded by the conversion, so use asInt() where the
// exact value matters.
std::optional<double> McpJSON::asNumber() const
{
    if (const int64_t *value = std::get_if<int64_t>(&m_value))
        return double(*value);
    return asDouble();
}

// These three return null for any other kind. The pointer refers into this value and must not be
// used after it is destroyed or assigned to.
const QString *McpJSON::asString() const { return std::get_if<QString>(&m_value); }
const McpJSON::Array *McpJSON::asArray() const { return std::get_if<Array>(&m_value); }
const McpJSON::Object *McpJSON::asObject() const { return std::get_if<Object>(&m_value); }

// --- Reading -------------------------------------------------------------------

namespace {

// The integer a JSON number text stands for exactly, when it is a whole
// number within the signed 64-bit range. Works on the digits, not on the
// double the parser made, so 9223372036854775807.0 is an integer and
// -9223372036854775809 (which rounds to -2^63) is not.
std::optional<int64_t> exactInteger(std::string_view text)
{
    // Expects text the parser has already accepted as a number, so the syntax is not checked
    // again. 30e-1 gives digits "30" and exponent -1, which trimming turns into "3" and 0, hence
    // 3; 3.5 gives "35" and -1, which stays negative, hence none.
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    std::string digits;
    int64_t exponent = 0; // value = digits x 10^exponent
    size_t at = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        digits.push_back(text[at++]);
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            digits.push_back(text[at++]);
            --exponent;
        }
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            negativeExponent = text[at++] == '-';
        int64_t written = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Past a million the answer no longer depends on the exponent's size.
            written = std::min<int64_t>(written * 10 + (text[at++] - '0'), 1'000'000);
        }
        exponent += negativeExponent ? -written : written;
    }
    const size_t firstDigit = digits.find_first_not_of('0');
    if (firstDigit == std::string::npos)
        return 0; // any form of zero, -0.0 included
    digits.erase(0, firstDigit);
    // Ends before the string is empty, because the first digit is now known not to be zero.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // With trailing zeros gone, a negative exponent means a real fraction is left. The largest
    // signed 64-bit value has 19 digits, so longer numbers cannot fit; this also keeps the zeros
    // appended next to a handful, even for 1e1000000.
    if (exponent < 0 || int64_t(digits.size()) + exponent > 19)
        return std::nullopt;
    digits.append(size_t(exponent), '0');
    uint64_t magnitude = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (parsed.ec != std::errc())
        return std::nullopt;
    constexpr uint64_t largest = uint64_t(std::numeric_limits<int64_t>::max());
    // The negative range reaches one further than the positive. Its lowest value is returned
    // directly, since its magnitude does not fit in int64_t and could not be negated there.
    if (negative) {
        if (magnitude > largest + 1)
            return std::nullopt;
        return magnitude == largest + 1 ? std::numeric_limits<int64_t>::min()
                                        : -int64_t(magnitude);
    }
    if (magnitude > largest)
        return std::nullopt;
    return int64_t(magnitude);
}

// Builds McpJSON values straight from the parser's events.
class Builder : public nlohmann::json_sax<nlohmann::json> {
  public:
    std::optional<McpJSON> take() { return std::move(m_result); }

    bool null() override { return put(McpJSON()); }
    bool boolean(bool value) override { return put(McpJSON(value)); }
    bool number_integer(number_integer_t value) override { return put(McpJSON(int64_t(value))); }
    // The constructor for unsigned types turns a value above the signed 64-bit range into a real
    // number.
    bool number_unsigned(number_unsigned_t value) override { return put(McpJSON(uint64_t(value))); }
    // Receives numbers written with a fraction or exponent, and also integers too large for the
    // parser's 64-bit types. Returning false from an event stops the parse.
    bool number_float(number_float_t value, const string_t &text) override
    {
        if (!std::isfinite(value))
            return false;
        if (const auto integer = exactInteger(text))
            return put(McpJSON(*integer));
        return put(McpJSON(double(value)));
    }
    bool string(string_t &value) override
    {
        return put(McpJSON(UnicodeText::fromUtf8Exactly(QByteArrayView(value))));
    }
    bool binary(binary_t &) override { return false; }
    bool start_object(std::size_t) override
    {
        m_stack.push_back(Level{McpJSON::Object(), McpJSON::Array(), {}, true});
        return true;
    }
    bool key(string_t &value) override
    {
        m_stack.back().key = UnicodeText::fromUtf8Exactly(QByteArrayView(value));
        return true;
    }
    bool end_object() override
    {
        // The finished container is moved out and its level popped before put() runs, so that
        // put() sees the parent, or an empty stack for the outermost value.
        McpJSON value(std::move(m_stack.back().object));
        m_stack.pop_back();
        return put(std::move(value));
    }
    bool start_array(std::size_t) override
    {
        m_stack.push_back(Level{McpJSON::Object(), McpJSON::Array(), {}, false});
        return true;
    }
    bool end_array() override
    {
        McpJSON value(std::move(m_stack.back().array));
        m_stack.pop_back();
        return put(std::move(value));
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

  private:
    // One open container. isObject tells which of the two members is being filled; key holds the
    // name read last until its value is complete, however deeply that value nests.
    struct Level {
        McpJSON::Object object;
        McpJSON::Array array;
        QString key;
        bool isObject = false;
    };

    // For {"a":[1,2]}, 1 and 2 go to the array's level, the closed array goes under "a" in the
    // object's level, and the closed object finds the stack empty and becomes the result.
    bool put(McpJSON value)
    {
        if (m_stack.empty()) {
            m_result = std::move(value);
            return true;
        }
        Level &level = m_stack.back();
        if (level.isObject)
            level.object.insert_or_assign(level.key, std::move(value)); // a repeated key: the last wins
        else
            level.array.push_back(std::move(value));
        return true;
    }

    std::vector<Level> m_stack;
    std::optional<McpJSON> m_result;
};

} // namespace

std::optional<McpJSON> McpJSON::parse(QByteArrayView utf8)
{
    // Wraps the caller's bytes without copying, so it is valid only as long as they are. The depth
    // check also bounds the recursion when a parsed value is later written or destroyed.
    const QByteArray bytes = QByteArray::fromRawData(utf8.data(), utf8.size());
    if (jsonNestingDepth(bytes) > jsonNestingLimit)
        return std::nullopt;
    Builder builder;
    bool accepted = false;
    try {
        accepted = nlohmann::json::sax_parse(utf8.begin(), utf8.end(), &builder);
    } catch (const nlohmann::json::exception &) {
        return std::nullopt;
    }
    if (!accepted)
        return std::nullopt;
    return builder.take();
}

// --- Writing -------------------------------------------------------------------

namespace {

void writeString(QByteArray &out, const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '/':
            out.append("\\/");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out.append("\\u00");
                out.append(hex[(c >> 4) & 0xF]);
                out.append(hex[c & 0xF]);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

// The 32 bytes hold the longest int64_t (20 characters) and the longest shortest-form double (24).
// std::to_chars writes no terminator, so the length comes from the returned pointer. A real 3.0 is
// written as 3 and reads back as an integer.
template <typename Number> void writeNumber(QByteArray &out, Number value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr - buffer);
}

// Returns false at the first non-finite number and leaves `out` half written, so a caller must
// discard the buffer then. Matching on kind() first is what makes the dereferences below valid.
bool writeValue(QByteArray &out, const McpJSON &value)
{
    switch (value.kind()) {
    case McpJSON::Kind::boolean:
        out.append(*value.asBool() ? "true" : "false");
        return true;
    case McpJSON::Kind::integer:
        writeNumber(out, *value.asInt());
        return true;
    case McpJSON::Kind::real: {
        const double number = *value.asDouble();
        if (!std::isfinite(number))
            return false;
        writeNumber(out, number);
        return true;
    }
    case McpJSON::Kind::string:
        writeString(out, *value.asString());
        return true;
    case McpJSON::Kind::array: {
        out.append('[');
        bool first = true;
        for (const McpJSON &element : *value.asArray()) {
            if (!first)
                out.append(',');
            first = false;
            if (!writeValue(out, element))
                return false;
        }
        out.append(']');
        return true;
    }
    case McpJSON::Kind::object: {
        out.append('{');
        bool first = true;
        // The map's KeyOrder already yields sorted keys, so no sorting is needed here.
        for (const auto &[key, element] : *value.asObject()) {
            if (!first)
                out.append(',');
            first = false;
            writeString(out, key);
            out.append(':');
            if (!writeValue(out, element))
                return false;
        }
        out.append('}');
        return true;
    }
    case McpJSON::Kind::null:
        out.append("null");
        return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> McpJSON::toCompactJSON() const
{
    QByteArray out;
    // On failure the partial text is dropped with the local buffer.
    if (!writeValue(out, *this))
        return std::nullopt;
    return out;
}

} // namespace orvel
