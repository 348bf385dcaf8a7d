/*
 * Builds the errors an audio export can report, each made of a domain, a code and a text. The
 * buffer failures carry their own codes and localized texts; the file and library errors pass on
 * the description they are given. The last two functions choose which kind fits a failure.
 */
#include "synthesis/audio_export_error.h"

#include "base/app_language.h"

#include <cerrno>

namespace orvel {

AudioExportError AudioExportError::blockBufferFailed()
{
    return {QString::fromLatin1(kDomain), kBlockBufferFailed,
            AppLanguage::shared().localized(QStringLiteral("PCMBuffer 確保失敗"))};
}

AudioExportError AudioExportError::postProcessingBufferFailed()
{
    return {QString::fromLatin1(kDomain), kPostProcessingBufferFailed,
            AppLanguage::shared().localized(QStringLiteral("Post-processing buffer 確保失敗"))};
}

AudioExportError AudioExportError::fileSystem(const QString &description)
{
    return {QStringLiteral("file"), 0, description};
}

AudioExportError AudioExportError::sndfile(const QString &description)
{
    return {QStringLiteral("libsndfile"), 0, description};
}

AudioExportError AudioExportError::ffmpeg(int code, const QString &description)
{
    return {QStringLiteral("FFmpeg"), code, description};
}

AudioExportError AudioExportError::failedWrite(int cause, AudioExportError libraryError)
{
    // For errno values that blame the storage, such as ENOSPC for a full disk, the system's
    // message replaces the library's. Other causes, 0 included, return libraryError unchanged.
    switch (cause) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EROFS:
    case EIO:
        return fileSystem(qt_error_string(cause));
    default:
        return libraryError;
    }
}

AudioExportError AudioExportError::unreadableSource(const AudioFileOpener::Failure &failure)
{
    if (failure.refusal == AudioFileOpener::Refusal::NotAudio)
        return sndfile(failure.detail);
    return fileSystem(failure.description());
}

} // namespace orvel
