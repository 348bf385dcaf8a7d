/*
 * Judges a take by opening it and looking at its header values; no samples are read here. The
 * checks run in order and the first to fail supplies the message.
 */
#include "audio/take_file_check.h"

#include "audio/audio_file_opener.h"
#include "audio/sndfile_wav_player.h"
#include "base/app_language.h"

namespace orvel {

std::optional<QString> TakeFileCheck::problem(const QString &path, QStringView component)
{
    SF_INFO info{};
    AudioFileOpener::Failure failure;
    if (!AudioFileOpener::open(path, info, component, &failure))
        return failure.description();
    if (info.frames < 1 || info.channels < 1)
        return AppLanguage::shared().localized(QStringLiteral("音が 1 フレームも入っていません"));
    // Rate limits come first: 4000 Hz is refused whatever the channel count, while 44100 Hz still
    // depends on acceptsFormat().
    if (info.samplerate < kLowestSampleRate || info.samplerate > kHighestSampleRate ||
        !SndfileWAVPlayer::acceptsFormat(info.samplerate, info.channels))
        return localizedFormat(QStringLiteral("%d Hz・%d チャンネルの音は再生できません"),
                               static_cast<int64_t>(info.samplerate),
                               static_cast<int64_t>(info.channels));
    return std::nullopt;
}

} // namespace orvel
