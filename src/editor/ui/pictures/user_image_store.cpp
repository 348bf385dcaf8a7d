#include "editor/ui/pictures/user_image_store.h"

#include "app/picture_decode_pool.h"
#include "base/support_folder.h"
#include "editor/ui/pictures/picture_files.h"
#include "editor/pictures/user_image_names.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

UserImageStore::UserImageStore(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder))
{
}

UserImageStore::~UserImageStore() = default;

UserImageStore &UserImageStore::shared()
{
    static UserImageStore *const store =
        new UserImageStore(SupportFolder::file(QStringLiteral("Images")));
    return *store;
}

QString UserImageStore::userIconPath() const
{
    return m_folder + QLatin1Char('/') + UserImageNames::userIconFileName();
}

QString UserImageStore::voiceImagePath(const QString &voice) const
{
    return m_folder + QLatin1Char('/') + UserImageNames::voiceFileName(voice);
}

void UserImageStore::setRevision(int revision)
{
    if (revision == m_revision)
        return;
    m_revision = revision;
    Q_EMIT revisionChanged(m_revision);
}

QImage UserImageStore::userIcon()
{
    return cachedImage(userIconPath());
}

bool UserImageStore::saveUserIcon(const QImage &picture, const QRectF &crop)
{
    return save(userIconPath(), picture, crop);
}

void UserImageStore::removeUserIcon()
{
    remove(userIconPath());
}

QImage UserImageStore::voiceImage(const QString &voice, const QList<CharacterModel> &voices)
{
    if (voice.isEmpty())
        return {};
    const Lookup own = lookUp(voiceImagePath(voice));
    if (!own.image.isNull() || own.decoding)
        return own.image;
    const auto folderVoice = UserImageNames::fallbackVoice(voice, voices);
    if (!folderVoice)
        return {};
    return cachedImage(UserImageNames::voiceFolderIconPath(*folderVoice));
}

bool UserImageStore::hasVoiceImage(const QString &voice) const
{
    return QFileInfo::exists(voiceImagePath(voice));
}

bool UserImageStore::saveVoiceImage(const QString &voice, const QImage &picture,
                                    const QRectF &crop)
{
    return save(voiceImagePath(voice), picture, crop);
}

void UserImageStore::removeVoiceImage(const QString &voice)
{
    remove(voiceImagePath(voice));
}

QImage UserImageStore::cachedImage(const QString &path)
{
    return lookUp(path).image;
}

UserImageStore::Lookup UserImageStore::lookUp(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        // A picture that is gone gives its memory back.
        m_cache.remove(path);
        return {};
    }
    const Stamp stamp{info.size(), info.lastModified()};
    if (!stamp.modified.isValid())
        return {};
    const auto found = m_cache.constFind(path);
    const bool known = found != m_cache.cend();
    if (known && found->stamp == stamp)
        return {found->image, false};
    decode(path, stamp);
    return {known ? found->image : QImage(), true};
}

void UserImageStore::decode(const QString &path, const Stamp &stamp)
{
    const auto running = m_decoding.constFind(path);
    if (running != m_decoding.cend() && *running == stamp)
        return;
    m_decoding.insert(path, stamp);
    ++m_decodesStarted;
    // A picture from outside may take long to decode however bounded, and
    // a voice folder's icon is read at start-up with no one asking. Every
    // picture here is a PNG: the store writes its own as PNG, and a voice
    // folder's "icon.png" is read as what its name says, whatever its
    // content would make another reader do (an SVG would be rendered).
    PictureDecodePool::run(
        this, [path] { return loadUserPicture(path, kDisplaySide, QByteArrayLiteral("png")); },
        [this, path, stamp](QImage image) {
            const auto running = m_decoding.constFind(path);
            // The file changed again meanwhile: a newer decode is coming.
            if (running == m_decoding.cend() || *running != stamp)
                return;
            m_decoding.erase(running);
            m_cache.insert(path, Entry{stamp, std::move(image)});
            Q_EMIT pictureArrived(path);
        });
}

bool UserImageStore::save(const QString &path, const QImage &picture, const QRectF &crop)
{
    if (!writeCroppedPNG(picture, path, crop))
        return false;
    setRevision(m_revision + 1);
    return true;
}

void UserImageStore::remove(const QString &path)
{
    QFile::remove(path);
    setRevision(m_revision + 1);
}

} // namespace orvel
