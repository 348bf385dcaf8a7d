// The zip reader on its own, then the import of a zip that holds one score.
#include "document_invariants.h"
#include "fuzz_target.h"

#include "import/zip_import.h"
#include "import/zip_reader.h"

#include <algorithm>

namespace {
// Enough members to reach every code path without making one input slow.
constexpr qsizetype kMembersLooked = 16;
constexpr int64_t kMeasureLimit = 1'048'576;
} // namespace

ORVEL_FUZZ_TARGET(zip_reader)
{
    using orvel::ZipReader;
    const QByteArray archive(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto entries = ZipReader::entries(archive)) {
        for (qsizetype i = 0; i < entries->size() && i < kMembersLooked; ++i) {
            const ZipReader::Entry &entry = entries->at(i);
            if (const auto bytes = ZipReader::data(entry, archive)) {
                ORVEL_FUZZ_CHECK(bytes->size() == entry.uncompSize);
                ORVEL_FUZZ_CHECK(ZipReader::crc32(*bytes) == entry.crc32);
            }
            if (const auto measured = ZipReader::inflatedSize(entry, archive, kMeasureLimit))
                ORVEL_FUZZ_CHECK(*measured >= 0 && *measured <= kMeasureLimit);
            // By name, too, only a member whose bytes match the directory.
            if (const auto named = ZipReader::dataNamed(entry.name, archive)) {
                const uint32_t crc = ZipReader::crc32(*named);
                ORVEL_FUZZ_CHECK(std::any_of(entries->cbegin(), entries->cend(), [&](const auto &e) {
                    return e.uncompSize == named->size() && e.crc32 == crc;
                }));
            }
        }
    }
    orvel::fuzz::checkImportResult(orvel::ZipImport::importArchive(archive));
}
