// The program's own song file: the import entry, the promise that writing
// what was read and reading it again gives the same bytes, and the head the
// recent-song list reads, whose scan must agree with the full parse whenever
// it answers.
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

#include "model/song_file.h"
#include "model/song_file_head.h"

ORVEL_FUZZ_TARGET(song_file)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("song.rkproj", data, size));

    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto scanned = orvel::SongFileHead::scan(bytes))
        ORVEL_FUZZ_CHECK(scanned == orvel::SongFileHead::parse(bytes));

    const auto read = orvel::SongFile::read(bytes);
    if (!read.document)
        return;
    const auto written = orvel::SongFile::write(*read.document);
    if (!written.ok())
        return;
    const auto reread = orvel::SongFile::read(written.bytes);
    ORVEL_FUZZ_CHECK(reread.ok());
    const auto rewritten = orvel::SongFile::write(*reread.document);
    ORVEL_FUZZ_CHECK(rewritten.ok() && rewritten.bytes == written.bytes);
}
