#include "import/song_file_import.h"

#include "model/song_file.h"

namespace orvel {

ScoreImportResult readSongFile(const ScoreReaderInput &input)
{
    SongFileReadResult read = SongFile::read(input.bytes);
    if (!read.ok())
        return ScoreImportResult::failure(
            ScoreImportError::songFileUnreadable(read.error->description()));
    return ScoreImportResult::success(std::move(*read.document));
}

} // namespace orvel
