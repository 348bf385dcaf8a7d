/*
 * Connects the home panel's picture hooks to the application's image store and chooser. standard()
 * fills in all the hooks, and shared() keeps one such struct for the process and hands it out by
 * mutable reference, so a replaced hook takes effect for later calls. Hooks look the store up when
 * they run, not when they are set.
 */
#include "app/ui/home/home_pictures.h"

#include "editor/pictures/picture_crop_geometry.h"
#include "editor/ui/pictures/user_image_chooser.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/ui/voices/voice_avatar_view.h"

namespace orvel {

HomePictures &HomePictures::shared()
{
    static HomePictures pictures = standard();
    return pictures;
}

HomePictures HomePictures::standard()
{
    HomePictures p;
    p.userIcon = []() -> std::optional<QImage> {
        // A null image becomes nullopt, so has_value() alone tells a caller whether there is an
        // icon.
        QImage icon = UserImageStore::shared().userIcon();
        if (icon.isNull())
            return std::nullopt;
        return icon;
    };
    p.removeUserIcon = [] { UserImageStore::shared().removeUserIcon(); };
    p.chooseUserIcon = [](QWidget *, const QString &title) {
        chooseUserImage(UserImageShape::Circle, title, [](const QImage &picture, const QRectF &crop) {
            return UserImageStore::shared().saveUserIcon(picture, crop);
        });
    };
    p.hasVoicePicture = [](const QString &voice, const QList<CharacterModel> &characters) {
        return !UserImageStore::shared().voiceImage(voice, characters).isNull();
    };
    p.paintVoiceAvatar = [](QPainter &painter, const QRectF &rect, const QString &voice,
                            const QColor &tint, const QList<CharacterModel> &characters) {
        VoiceAvatarView::Look look;
        look.voice = voice;
        look.tint = tint;
        VoiceAvatarView::paint(painter, rect, look, characters);
    };
    p.observe = [](QObject *context, std::function<void()> changed) {
        UserImageStore *images = &UserImageStore::shared();
        // This connection copies `changed` because the next one moves it. With `context` as
        // receiver, both end when it is destroyed.
        QObject::connect(images, &UserImageStore::revisionChanged, context, [changed] { changed(); });
        QObject::connect(images, &UserImageStore::pictureArrived, context,
                         [changed = std::move(changed)] { changed(); });
    };
    return p;
}

} // namespace orvel
