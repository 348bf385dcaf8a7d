#include "audio/audio_file_opener.h"

#include "base/app_language.h"

#include <QtDebug>

namespace orvel {
namespace {

AudioFileOpener::Refusal refusalOf(ReadOnlyFile::Refusal refusal)
{
    switch (refusal) {
    case ReadOnlyFile::Refusal::None:
        break;
    case ReadOnlyFile::Refusal::Missing:
        return AudioFileOpener::Refusal::Missing;
    case ReadOnlyFile::Refusal::Unreadable:
        return AudioFileOpener::Refusal::Unreadable;
    case ReadOnlyFile::Refusal::NotRegularFile:
        return AudioFileOpener::Refusal::NotRegularFile;
    }
    return AudioFileOpener::Refusal::None;
}

// The file opened when it is a regular one; otherwise the refusal, logged
// unless the file is simply not there.
ReadOnlyFile openRegular(const QString &path, QStringView component,
                         AudioFileOpener::Failure &failure)
{
    ReadOnlyFile file = ReadOnlyFile::open(path);
    if (file.isOpen())
        return file;
    failure = {refusalOf(file.refusal()), file.reason()};
    if (failure.refusal != AudioFileOpener::Refusal::Missing)
        qWarning().noquote() << QStringLiteral("[%1] ⚠ %2: %3")
                                    .arg(component, path, failure.description());
    return file;
}

} // namespace

QString AudioFileOpener::Failure::description() const
{
    const AppLanguage &language = AppLanguage::shared();
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::Missing:
        return language.localized(QStringLiteral("ファイルがありません"));
    case Refusal::Unreadable:
        return localizedFormat(QStringLiteral("ファイルを開けません（%@）"), detail);
    case Refusal::NotRegularFile:
        return language.localized(QStringLiteral("通常のファイルではありません"));
    case Refusal::Empty:
        return language.localized(QStringLiteral("空のファイルです"));
    case Refusal::NotAudio:
        return detail.isEmpty()
                   ? language.localized(QStringLiteral("音声ファイルとして読めません"))
                   : localizedFormat(QStringLiteral("音声ファイルとして読めません（%@）"), detail);
    }
    return {};
}

SndfileHandle AudioFileOpener::open(const QString &path, SF_INFO &info, QStringView component,
                                    Failure *failure)
{
    Failure refused;
    info = SF_INFO{};
    ReadOnlyFile file = openRegular(path, component, refused);
    if (file.isOpen() && file.size() == 0)
        refused = {Refusal::Empty, {}};
    if (refused.refusal != Refusal::None) {
        if (failure)
            *failure = std::move(refused);
        return nullptr;
    }
    // libsndfile 1.2.0 closes the descriptor itself when the open fails,
    // whatever it is asked to do, so it is handed over for good here: closing
    // it again could close a file another thread has just opened.
    QString error;
    SndfileHandle sound = openSndfileForReading(file.release(), info, &error);
    if (!sound && failure)
        *failure = {Refusal::NotAudio, error};
    return sound;
}

ReadOnlyFile AudioFileOpener::openBytes(const QString &path, QStringView component,
                                        Failure *failure)
{
    Failure refused;
    ReadOnlyFile file = openRegular(path, component, refused);
    if (failure)
        *failure = std::move(refused);
    return file;
}

} // namespace orvel
