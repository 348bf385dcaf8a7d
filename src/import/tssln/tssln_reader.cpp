/*
 * Reads a binary value tree from a byte view by recursive descent. A node is a type name, a
 * counted list of named values and a counted list of child nodes, read in that order. The reads
 * share m_pos, which only moves forward. The first failure is kept in m_failure and passes up as
 * nullopt, so one broken part means no tree at all.
 */
#include "import/tssln/tssln_reader.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

namespace orvel {

// The start is clamped into the data, so one past the end fails as truncated at the first read.
TSSLNReader::TSSLNReader(QByteArrayView bytes, qsizetype start)
    : m_bytes(bytes), m_pos(std::clamp<qsizetype>(start, 0, bytes.size())), m_end(bytes.size())
{
}

// Returns nullopt so that a reading method can record the failure and leave in one statement. An
// earlier failure is not overwritten.
std::nullopt_t TSSLNReader::fail(TSSLNReadFailure failure)
{
    if (!m_failure)
        m_failure = failure;
    return std::nullopt;
}

std::optional<QString> TSSLNReader::readCString()
{
    if (m_pos >= m_end)
        return fail(TSSLNReadFailure::truncated);
    const void *found = std::memchr(m_bytes.data() + m_pos, 0, size_t(m_end - m_pos));
    if (!found)
        return fail(TSSLNReadFailure::truncated);
    const qsizetype length = static_cast<const char *>(found) - (m_bytes.data() + m_pos);
    QString text = QString::fromUtf8(m_bytes.sliced(m_pos, length));
    // Steps over the zero byte as well: "ab" and its terminator give a length of 2 and move the
    // position by 3.
    m_pos += length + 1;
    return text;
}

// The header byte holds the sign in its top bit and the number of magnitude bytes in the other
// seven; the magnitude follows, lowest byte first. So 01 05 is 5, 81 05 is -5, 02 00 01 is 256,
// and 00 alone is 0.
std::optional<int64_t> TSSLNReader::readVarInt()
{
    if (m_pos >= m_end)
        return fail(TSSLNReadFailure::truncated);
    const auto header = uint8_t(m_bytes[m_pos++]);
    const int count = header & 0x7F;
    // Four bytes reach at most 4294967295, which int64_t holds with either sign.
    if (count > 4)
        return fail(TSSLNReadFailure::malformed);
    if (count > m_end - m_pos)
        return fail(TSSLNReadFailure::truncated);
    int64_t magnitude = 0;
    for (int i = 0; i < count; ++i)
        magnitude |= int64_t(uint8_t(m_bytes[m_pos + i])) << (8 * i);
    m_pos += count;
    return (header & 0x80) ? -magnitude : magnitude;
}

std::optional<TSSLNValue> TSSLNReader::readValue()
{
    const std::optional<int64_t> length = readVarInt();
    if (!length)
        return std::nullopt;
    if (*length < 0)
        return fail(TSSLNReadFailure::malformed);
    if (*length == 0)
        return TSSLNValue();
    if (*length > m_end - m_pos)
        return fail(TSSLNReadFailure::truncated);
    // The length includes the type byte: a length of 5 means one type byte and four bytes of
    // payload.
    const auto typeCode = uint8_t(m_bytes[m_pos]);
    const QByteArrayView payload = m_bytes.sliced(m_pos + 1, *length - 1);
    // Moves by the stated length whatever valueOf() makes of the payload, so a value of unknown
    // type is stepped over and the next read starts in the right place.
    m_pos += *length;
    TSSLNValue value = valueOf(typeCode, payload);
    // valueOf() returns a plain value, so a payload that is too short shows only here.
    if (m_failure)
        return std::nullopt;
    return value;
}

// The numeric types need at least their own size and ignore bytes beyond it. An unknown type code
// gives a default value and is no failure.
TSSLNValue TSSLNReader::valueOf(uint8_t typeCode, QByteArrayView payload)
{
    switch (typeCode) {
    case 1:
        if (payload.size() < 4)
            break;
        return TSSLNValue::ofInt(qFromLittleEndian<qint32>(payload.data()));
    case 2:
        return TSSLNValue::ofBool(true);
    case 3:
        return TSSLNValue::ofBool(false);
    case 4:
        if (payload.size() < 8)
            break;
        return TSSLNValue::ofDouble(
            std::bit_cast<double>(qFromLittleEndian<quint64>(payload.data())));
    case 5: {
        // Only the terminating zero bytes go; zero bytes inside stay text.
        QByteArrayView text = payload;
        while (!text.isEmpty() && text.back() == '\0')
            text.chop(1);
        return TSSLNValue::ofString(QString::fromUtf8(text));
    }
    case 6:
        if (payload.size() < 8)
            break;
        return TSSLNValue::ofInt(qFromLittleEndian<qint64>(payload.data()));
    case 8:
        return TSSLNValue::ofBinary(payload.toByteArray());
    default:
        return TSSLNValue();
    }
    fail(TSSLNReadFailure::malformed);
    return TSSLNValue();
}

std::optional<TSSLNNode> TSSLNReader::readNode(int depth)
{
    // Bounds the recursion, so deeply nested input fails before it can use up the stack. The root
    // has depth 0.
    if (depth > maxDepth)
        return fail(TSSLNReadFailure::malformed);
    TSSLNNode node;
    std::optional<QString> type = readCString();
    if (!type)
        return std::nullopt;
    if (type->isEmpty())
        return fail(TSSLNReadFailure::malformed);
    node.type = std::move(*type);

    // Counts are trusted only as far as the items behind them go: nothing is
    // reserved from them, and a short read fails at the first missing item.
    const std::optional<int64_t> propCount = readVarInt();
    if (!propCount)
        return std::nullopt;
    if (*propCount < 0)
        return fail(TSSLNReadFailure::malformed);
    for (int64_t i = 0; i < *propCount; ++i) {
        std::optional<QString> name = readCString();
        if (!name)
            return std::nullopt;
        if (name->isEmpty())
            return fail(TSSLNReadFailure::malformed);
        std::optional<TSSLNValue> value = readValue();
        if (!value)
            return std::nullopt;
        node.props.append({std::move(*name), std::move(*value)});
    }

    const std::optional<int64_t> kidCount = readVarInt();
    if (!kidCount)
        return std::nullopt;
    if (*kidCount < 0)
        return fail(TSSLNReadFailure::malformed);
    for (int64_t i = 0; i < *kidCount; ++i) {
        std::optional<TSSLNNode> kid = readNode(depth + 1);
        if (!kid)
            return std::nullopt;
        node.kids.push_back(std::move(*kid));
    }
    return node;
}

// Bytes after the root node are left unread and do not make the read fail.
std::optional<TSSLNNode> TSSLNReader::readTree(QByteArrayView bytes, qsizetype start)
{
    TSSLNReader reader(bytes, start);
    return reader.readNode(0);
}

} // namespace orvel
