#pragma once
// Writes VoiSona project trees for the tests: whole projects from node
// values, and the raw pieces (packed integers, names, values with any length
// and type code) from which truncated and malformed trees are built. The
// program itself never writes this format.

#include "import/tssln/tssln_node.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel::testing {

// The sign-and-magnitude packed integer, in as few bytes as the value needs.
QByteArray tsslnVarInt(int64_t value);
// A name and its terminating 0x00.
QByteArray tsslnName(const QByteArray &utf8);
// A value of `payload.size() + 1` bytes with this type code.
QByteArray tsslnRawValue(uint8_t typeCode, const QByteArray &payload);
// A value as the reader reads it back: an int in 32 bits when it fits.
QByteArray tsslnValue(const TSSLNValue &value);
// A node with all its descendants.
QByteArray tsslnTree(const TSSLNNode &node);

// Node building for readable tests.
using TSSLNProps = QList<std::pair<QString, TSSLNValue>>;
TSSLNNode tsslnNode(const QString &type, TSSLNProps props = {}, std::vector<TSSLNNode> kids = {});
TSSLNValue tsslnInt(int64_t value);
TSSLNValue tsslnDouble(double value);
TSSLNValue tsslnBool(bool value);
TSSLNValue tsslnString(const QString &text);

// A note node: each property only when given.
struct TSSLNTestNote {
    TSSLNTestNote(std::optional<TSSLNValue> clock, std::optional<TSSLNValue> duration,
                  std::optional<TSSLNValue> step = {}, std::optional<TSSLNValue> octave = {},
                  std::optional<QString> lyric = {}, TSSLNProps extra = {})
        : clock(std::move(clock)), duration(std::move(duration)), step(std::move(step)),
          octave(std::move(octave)), lyric(std::move(lyric)), extra(std::move(extra))
    {
    }

    std::optional<TSSLNValue> clock;
    std::optional<TSSLNValue> duration;
    std::optional<TSSLNValue> step;
    std::optional<TSSLNValue> octave;
    std::optional<QString> lyric;
    TSSLNProps extra;
};
TSSLNNode tsslnNote(const TSSLNTestNote &note);
// The common case: clock, duration, step, octave, lyric.
TSSLNNode tsslnNote(int64_t clock, int64_t duration, int64_t step, int64_t octave,
                    const QString &lyric, TSSLNProps extra = {});

// A track's embedded tree: StateInformation > Song > (Tempo > Sound...,
// Beat > Time..., Score > Note...), plus any further children.
struct TSSLNTestState {
    TSSLNTestState(std::vector<TSSLNNode> notes, std::vector<TSSLNNode> sounds = {},
                   std::vector<TSSLNNode> times = {}, std::vector<TSSLNNode> extraKids = {})
        : notes(std::move(notes)), sounds(std::move(sounds)), times(std::move(times)),
          extraKids(std::move(extraKids))
    {
    }

    std::vector<TSSLNNode> notes;
    std::vector<TSSLNNode> sounds;
    std::vector<TSSLNNode> times;
    std::vector<TSSLNNode> extraKids; // children of StateInformation
};
TSSLNNode tsslnState(const TSSLNTestState &state);
TSSLNNode tsslnSound(std::optional<TSSLNValue> clock, std::optional<TSSLNValue> tempo);
TSSLNNode tsslnTime(int64_t clock, int64_t beats, int64_t beatType);

// A Track node holding the plug-in data; the name and type only when given.
TSSLNNode tsslnTrack(const QByteArray &pluginData, std::optional<QString> name = std::nullopt,
                     std::optional<TSSLNValue> type = std::nullopt);
// The whole file: TSSolution > Tracks > the tracks.
QByteArray tsslnProject(const std::vector<TSSLNNode> &tracks);
// A project of one singing track, without a name, holding the state.
QByteArray tsslnSongProject(const TSSLNTestState &state);

} // namespace orvel::testing
