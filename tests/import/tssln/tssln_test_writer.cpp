/*
 * Builds TSSLNNode trees and turns them into bytes for the reader tests. The builders for notes,
 * sounds, times, states and tracks only assemble nodes; tsslnTree then writes a node as name,
 * property count, properties, child count and children. A track's state is written twice over:
 * first as a tree of its own, then as the binary PluginData value inside the project tree.
 */
#include "import/tssln/tssln_test_writer.h"

#include <QtEndian>
#include <bit>
#include <limits>

namespace orvel::testing {

// Writes a head byte and then the magnitude, low byte first: -5 becomes 81 05 and 300 becomes 02
// 2C 01. Values needing more than four magnitude bytes are written too, although the reader
// rejects them as malformed.
QByteArray tsslnVarInt(int64_t value)
{
    // Negating in unsigned arithmetic also gives the smallest int64_t a defined magnitude, which a
    // signed negation would overflow.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    QByteArray bytes;
    for (uint64_t rest = magnitude; rest != 0; rest >>= 8)
        bytes.append(char(rest & 0xFF));
    // The head needs the final byte count, so it goes in front after the loop. Zero has no
    // magnitude bytes and becomes a single 00.
    bytes.prepend(char(uint8_t(bytes.size()) | (value < 0 ? 0x80 : 0)));
    return bytes;
}

QByteArray tsslnName(const QByteArray &utf8)
{
    return utf8 + QByteArray(1, '\0');
}

QByteArray tsslnRawValue(uint8_t typeCode, const QByteArray &payload)
{
    // The added 1 is the type code, which the length includes: code 3 with payload 07 07 gives 01
    // 03 03 07 07. Code and payload are not matched against each other, which lets tests write
    // payloads of the wrong size.
    return tsslnVarInt(payload.size() + 1) + char(typeCode) + payload;
}

QByteArray tsslnValue(const TSSLNValue &value)
{
    switch (value.kind()) {
    case TSSLNValue::Kind::int_: {
        const int64_t i = *value.asInt();
        QByteArray payload;
        // The size follows from the value: 2147483647 takes type code 1 with four bytes,
        // 2147483648 takes code 6 with eight.
        if (i >= std::numeric_limits<qint32>::min() && i <= std::numeric_limits<qint32>::max()) {
            payload.resize(4);
            qToLittleEndian<qint32>(qint32(i), payload.data());
            return tsslnRawValue(1, payload);
        }
        payload.resize(8);
        qToLittleEndian<qint64>(i, payload.data());
        return tsslnRawValue(6, payload);
    }
    case TSSLNValue::Kind::double_: {
        QByteArray payload(8, '\0');
        qToLittleEndian<quint64>(std::bit_cast<quint64>(*value.asDouble()), payload.data());
        return tsslnRawValue(4, payload);
    }
    case TSSLNValue::Kind::bool_:
        // The type code itself carries the bool, so there is no payload.
        return tsslnRawValue(*value.asBool() ? 2 : 3, {});
    case TSSLNValue::Kind::string:
        // The added zero is dropped again on reading, along with other zeros at the end, so text
        // that itself ends in zeros does not read back unchanged.
        return tsslnRawValue(5, value.asString()->toUtf8() + QByteArray(1, '\0'));
    case TSSLNValue::Kind::binary:
        return tsslnRawValue(8, *value.asBinary());
    case TSSLNValue::Kind::other:
        break;
    }
    // An empty value is a zero length alone, without even a type code.
    return tsslnVarInt(0);
}

QByteArray tsslnTree(const TSSLNNode &node)
{
    QByteArray bytes = tsslnName(node.type.toUtf8()) + tsslnVarInt(node.props.size());
    for (const auto &[name, value] : node.props)
        bytes += tsslnName(name.toUtf8()) + tsslnValue(value);
    bytes += tsslnVarInt(qsizetype(node.kids.size()));
    // Children follow depth first, each with its whole subtree. No depth limit applies here, so
    // trees deeper than the reader accepts can be written.
    for (const TSSLNNode &kid : node.kids)
        bytes += tsslnTree(kid);
    return bytes;
}

TSSLNNode tsslnNode(const QString &type, TSSLNProps props, std::vector<TSSLNNode> kids)
{
    return TSSLNNode{type, std::move(props), std::move(kids)};
}

TSSLNValue tsslnInt(int64_t value)
{
    return TSSLNValue::ofInt(value);
}

TSSLNValue tsslnDouble(double value)
{
    return TSSLNValue::ofDouble(value);
}

TSSLNValue tsslnBool(bool value)
{
    return TSSLNValue::ofBool(value);
}

TSSLNValue tsslnString(const QString &text)
{
    return TSSLNValue::ofString(text);
}

TSSLNNode tsslnNote(const TSSLNTestNote &note)
{
    TSSLNProps props;
    if (note.clock)
        props.append({QStringLiteral("Clock"), *note.clock});
    if (note.duration)
        props.append({QStringLiteral("Duration"), *note.duration});
    if (note.step)
        props.append({QStringLiteral("PitchStep"), *note.step});
    if (note.octave)
        props.append({QStringLiteral("PitchOctave"), *note.octave});
    if (note.lyric)
        props.append({QStringLiteral("Lyric"), tsslnString(*note.lyric)});
    // Extra properties come last. One that repeats a name set above is therefore the second of its
    // name, and a lookup by name finds the earlier one.
    props += note.extra;
    return tsslnNode(QStringLiteral("Note"), props);
}

TSSLNNode tsslnNote(int64_t clock, int64_t duration, int64_t step, int64_t octave,
                    const QString &lyric, TSSLNProps extra)
{
    // The braces build a TSSLNTestNote, so this calls the overload above and not itself.
    return tsslnNote({tsslnInt(clock), tsslnInt(duration), tsslnInt(step), tsslnInt(octave), lyric,
                      std::move(extra)});
}

TSSLNNode tsslnState(const TSSLNTestState &state)
{
    std::vector<TSSLNNode> songKids;
    if (!state.sounds.empty())
        songKids.push_back(tsslnNode(QStringLiteral("Tempo"), {}, state.sounds));
    if (!state.times.empty())
        songKids.push_back(tsslnNode(QStringLiteral("Beat"), {}, state.times));
    // Score is written even without notes, whereas Tempo and Beat are left out entirely when they
    // have no children.
    songKids.push_back(tsslnNode(QStringLiteral("Score"), {}, state.notes));
    std::vector<TSSLNNode> kids{tsslnNode(QStringLiteral("Song"), {}, songKids)};
    kids.insert(kids.end(), state.extraKids.begin(), state.extraKids.end());
    return tsslnNode(QStringLiteral("StateInformation"), {}, kids);
}

TSSLNNode tsslnSound(std::optional<TSSLNValue> clock, std::optional<TSSLNValue> tempo)
{
    TSSLNProps props;
    if (clock)
        props.append({QStringLiteral("Clock"), *clock});
    if (tempo)
        props.append({QStringLiteral("Tempo"), *tempo});
    return tsslnNode(QStringLiteral("Sound"), props);
}

TSSLNNode tsslnTime(int64_t clock, int64_t beats, int64_t beatType)
{
    return tsslnNode(QStringLiteral("Time"), {{QStringLiteral("Clock"), tsslnInt(clock)},
                                              {QStringLiteral("Beats"), tsslnInt(beats)},
                                              {QStringLiteral("BeatType"), tsslnInt(beatType)}});
}

TSSLNNode tsslnTrack(const QByteArray &pluginData, std::optional<QString> name,
                     std::optional<TSSLNValue> type)
{
    TSSLNProps props;
    if (type)
        props.append({QStringLiteral("Type"), *type});
    if (name)
        props.append({QStringLiteral("Name"), tsslnString(*name)});
    // Unlike type and name, the plug-in data is always present, if need be as an empty binary
    // value.
    props.append({QStringLiteral("PluginData"), TSSLNValue::ofBinary(pluginData)});
    return tsslnNode(QStringLiteral("Track"), props);
}

QByteArray tsslnProject(const std::vector<TSSLNNode> &tracks)
{
    return tsslnTree(tsslnNode(QStringLiteral("TSSolution"), {},
                               {tsslnNode(QStringLiteral("Tracks"), {}, tracks)}));
}

QByteArray tsslnSongProject(const TSSLNTestState &state)
{
    return tsslnProject({tsslnTrack(tsslnTree(tsslnState(state)))});
}

} // namespace orvel::testing
