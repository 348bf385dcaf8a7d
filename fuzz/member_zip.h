#pragma once
// The archive a zip harness hands its reader. A project of these formats is
// a zip whose reader first checks each member's length and CRC-32, so almost
// every mutation of a whole archive is refused there and the reader behind
// it is never reached. An input that begins as a zip is therefore taken as
// the file itself, as a user would open it; any other input is the member's
// own bytes, packed here with the right sizes and checksums, so mutations
// land inside the member.
#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

namespace orvel::fuzz {

struct ArchiveMember {
    QByteArray name;
    QByteArray bytes;
};

// A zip archive of stored (uncompressed) members, in order.
QByteArray storedZip(const QList<ArchiveMember> &members);

// The input when it starts with a zip's local header; else an archive of
// `companions` followed by the input as the member `memberName`.
QByteArray archiveOrMember(const uint8_t *data, size_t size, const QByteArray &memberName,
                           const QList<ArchiveMember> &companions = {});

} // namespace orvel::fuzz
