#pragma once

#include "audio/sndfile_handle.h"
#include "synthesis/audio_export_error.h"

#include <QString>

#include <optional>

namespace orvel {

// A file an export writes through libsndfile (a staged WAV, AIFF or FLAC).
// A failed open, write or close gives the system's cause when the failing
// call left one the user can act on (AudioExportError::failedWrite), else
// libsndfile's own words.
class ExportSndfile {
  public:
    // The new file, with its format in `info`; none, and `error` says why,
    // when it cannot be made.
    static std::optional<ExportSndfile> create(const QString &path, SF_INFO &info,
                                               AudioExportError *error);

    SNDFILE *get() const { return m_file.get(); }
    std::optional<AudioExportError> write(const float *frames, sf_count_t count);
    // Writes what libsndfile still holds (the header's sizes) and closes.
    std::optional<AudioExportError> close();

  private:
    explicit ExportSndfile(SndfileHandle file) : m_file(std::move(file)) {}

    SndfileHandle m_file;
};

} // namespace orvel
