#include "synthesis/export_sndfile.h"

#include <cerrno>

namespace orvel {

std::optional<ExportSndfile> ExportSndfile::create(const QString &path, SF_INFO &info,
                                                   AudioExportError *error)
{
    // The header is written as the file is made, so a full disk can fail
    // here already; errno is cleared first so that only this call's cause
    // is read.
    errno = 0;
    QString reason;
    SndfileHandle file = openSndfileForWriting(path, SFM_WRITE, info, &reason);
    if (!file) {
        const int cause = errno;
        *error = AudioExportError::failedWrite(cause, AudioExportError::sndfile(reason));
        return std::nullopt;
    }
    return ExportSndfile(std::move(file));
}

std::optional<AudioExportError> ExportSndfile::write(const float *frames, sf_count_t count)
{
    errno = 0;
    if (sf_writef_float(m_file.get(), frames, count) == count)
        return std::nullopt;
    const int cause = errno;
    return AudioExportError::failedWrite(cause,
                                         AudioExportError::sndfile(sndfileError(m_file.get())));
}

std::optional<AudioExportError> ExportSndfile::close()
{
    errno = 0;
    const int status = sf_close(m_file.release());
    if (status == SF_ERR_NO_ERROR)
        return std::nullopt;
    const int cause = errno;
    return AudioExportError::failedWrite(
        cause, AudioExportError::sndfile(QString::fromUtf8(sf_error_number(status))));
}

} // namespace orvel
