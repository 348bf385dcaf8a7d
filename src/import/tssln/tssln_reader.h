#pragma once

#include "import/tssln/tssln_node.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace orvel {

// Why a VoiSona project tree could not be read. Never shown: the importer
// turns it into its own errors.
enum class TSSLNReadFailure {
    truncated, // the data ends inside an item
    malformed, // the data cannot be a valid tree
};

// Reads the binary value tree of a VoiSona or CeVIO AI project (and the
// trees embedded in its tracks). Every count and length is checked against
// the bytes that are left, so no claim in the data makes the reader look
// outside them or reserve memory; nesting stops at maxDepth.
//
// Each read advances the position; on failure it gives nothing and
// failure() says why. A failure ends the reading: there is no partial tree.
class TSSLNReader {
  public:
    // The deepest node depth read (the root is 0), so 65 levels at most.
    static constexpr int maxDepth = 64;

    // Reads from `start` to the end of `bytes`, which must outlive the reader.
    explicit TSSLNReader(QByteArrayView bytes, qsizetype start = 0);
    // A temporary buffer would be gone before the first read.
    explicit TSSLNReader(QByteArray &&, qsizetype = 0) = delete;

    // A name ended by a 0x00 byte, decoded as UTF-8 (invalid bytes become
    // U+FFFD); may be empty.
    std::optional<QString> readCString();
    // A sign-and-magnitude integer: a header byte (bits 0-6 the number of
    // magnitude bytes, 0...4; bit 7 the sign), then the magnitude, low byte first.
    std::optional<int64_t> readVarInt();
    // A length (type code included), a type code and the payload.
    std::optional<TSSLNValue> readValue();
    // A node with all its descendants.
    std::optional<TSSLNNode> readNode(int depth);

    // A whole tree from `start`.
    static std::optional<TSSLNNode> readTree(QByteArrayView bytes, qsizetype start = 0);

    qsizetype pos() const { return m_pos; }
    std::optional<TSSLNReadFailure> failure() const { return m_failure; }

  private:
    std::nullopt_t fail(TSSLNReadFailure failure);
    TSSLNValue valueOf(uint8_t typeCode, QByteArrayView payload);

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    std::optional<TSSLNReadFailure> m_failure;
};

} // namespace orvel
