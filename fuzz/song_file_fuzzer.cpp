// The program's own song file: the import entry, and the promise that
// writing what was read and reading it again gives the same bytes.
#include "document_invariants.h"
#include "fuzz_target.h"
#include "route_input.h"

#include "model/song_file.h"

ORVEL_FUZZ_TARGET(song_file)
{
    orvel::fuzz::checkImportResult(orvel::fuzz::importBytes("song.rkproj", data, size));

    const auto read =
        orvel::SongFile::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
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
