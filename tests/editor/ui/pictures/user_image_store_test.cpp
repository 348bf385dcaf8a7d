#include "editor/ui/pictures/user_image_store.h"

#include "editor/ui/pictures/picture_fixture.h"
#include "editor/pictures/user_image_names.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::near;

class UserImageStoreTest : public ::testing::Test {
  protected:
    QString images() const { return dir.filePath(QStringLiteral("support/Images")); }

    // A voice folder of NEUTRINO's `model` folder, with an "icon.png" of
    // the colour when one is given.
    CharacterModel voice(const QString &name, const QColor &icon = {})
    {
        const QString folder = dir.filePath(QStringLiteral("NEUTRINO/model/") + name);
        QDir().mkpath(folder);
        if (icon.isValid())
            testing::writePicture(testing::solidPicture(64, 64, icon), folder + QStringLiteral("/icon.png"));
        return {QUuid::createUuid(), name, folder};
    }

    static QColor centre(const QImage &image)
    {
        return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
    }

    QTemporaryDir dir;
    UserImageStore store{dir.filePath(QStringLiteral("support/Images"))};
    const QImage red = testing::solidPicture(100, 100, Qt::red);
    const QImage blue = testing::solidPicture(100, 100, Qt::blue);
    const QRectF whole{0, 0, 100, 100};
};

TEST_F(UserImageStoreTest, WithoutAFolderNothingReadsAndTheFirstSaveMakesIt)
{
    QSignalSpy revisions(&store, &UserImageStore::revisionChanged);
    EXPECT_TRUE(store.userIcon().isNull());
    EXPECT_TRUE(store.voiceImage(QStringLiteral("Alto"), {}).isNull());
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("Alto")));
    store.removeVoiceImage(QStringLiteral("Alto"));
    store.removeUserIcon();
    EXPECT_EQ(store.revision(), 2) << "a delete raises the revision even when nothing was there";
    EXPECT_FALSE(QFileInfo::exists(images()));

    ASSERT_TRUE(store.saveUserIcon(red, whole));
    EXPECT_EQ(store.revision(), 3);
    EXPECT_EQ(revisions.count(), 3);
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/avatar.png")));
    EXPECT_TRUE(near(centre(store.userIcon()), Qt::red, 4));
    EXPECT_EQ(store.userIcon().size(), QSize(512, 512));
}

TEST_F(UserImageStoreTest, AFailedSaveChangesNothing)
{
    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    const int revision = store.revision();
    QSignalSpy revisions(&store, &UserImageStore::revisionChanged);
    EXPECT_FALSE(store.saveVoiceImage(QStringLiteral("Alto"), blue, QRectF(0, 0, 0, 100)));
    EXPECT_EQ(store.revision(), revision);
    EXPECT_EQ(revisions.count(), 0);
    EXPECT_TRUE(near(centre(store.voiceImage(QStringLiteral("Alto"), {})), Qt::red, 4));
}

TEST_F(UserImageStoreTest, TheVoicesOwnPictureWinsOverTheFolderIcon)
{
    const QList<CharacterModel> voices{voice(QStringLiteral("Alto"), Qt::green)};
    EXPECT_TRUE(near(centre(store.voiceImage(QStringLiteral("Alto"), voices)), Qt::green, 4));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("Alto"))) << "the folder icon is not the voice's own";

    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    EXPECT_TRUE(store.hasVoiceImage(QStringLiteral("Alto")));
    EXPECT_TRUE(near(centre(store.voiceImage(QStringLiteral("Alto"), voices)), Qt::red, 4));

    store.removeVoiceImage(QStringLiteral("Alto"));
    EXPECT_TRUE(near(centre(store.voiceImage(QStringLiteral("Alto"), voices)), Qt::green, 4));
    EXPECT_TRUE(store.voiceImage(QStringLiteral("Tenor"), voices).isNull()) << "no such voice";
}

TEST_F(UserImageStoreTest, NamesMatchCanonicallyButCaseKeepsVoicesApart)
{
    const QList<CharacterModel> voices{voice(QStringLiteral("Alto"), Qt::green),
                                       voice(QStringLiteral("alto")),
                                       voice(QStringLiteral("がくぽ"), Qt::yellow)};
    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("alto")));
    EXPECT_TRUE(store.voiceImage(QStringLiteral("alto"), voices).isNull())
        << "the other voice has neither a picture nor an icon";

    const QString decomposed = QStringLiteral("か\u3099くほ\u309A");
    EXPECT_TRUE(near(centre(store.voiceImage(decomposed, voices)), Qt::yellow, 4));
    ASSERT_TRUE(store.saveVoiceImage(decomposed, blue, whole));
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/voice-230aac724815d269.png")));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("がくぽ"))) << "the bytes name the file";
    EXPECT_TRUE(near(centre(store.voiceImage(decomposed, voices)), Qt::blue, 4));
}

TEST_F(UserImageStoreTest, TheEmptyNameHasNoPictureButNamesAFile)
{
    ASSERT_TRUE(store.saveVoiceImage(QString(), red, whole));
    EXPECT_TRUE(store.hasVoiceImage(QString()));
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/voice-cbf29ce484222325.png")));
    EXPECT_TRUE(store.voiceImage(QString(), {}).isNull());
}

TEST_F(UserImageStoreTest, TheCacheFollowsTheFilesModificationTime)
{
    const QString path = images() + QStringLiteral("/picture.png");
    ASSERT_TRUE(testing::writePicture(red, path));
    const QDateTime stamp = QFileInfo(path).lastModified();
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::red, 4));

    // Same time: the cached picture stays.
    ASSERT_TRUE(testing::writePicture(blue, path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::red, 4));

    // Later: decoded again.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::blue, 4));

    // Gone: nothing, and the memory is given back.
    QFile::remove(path);
    EXPECT_TRUE(store.cachedImage(path).isNull());
    EXPECT_FALSE(store.cachedPaths().contains(path));

    ASSERT_TRUE(testing::writeBytes(path, "not a picture"));
    EXPECT_TRUE(store.cachedImage(path).isNull());
}

TEST_F(UserImageStoreTest, AHugeFolderIconIsDecodedSmallForDisplay)
{
    const CharacterModel big = voice(QStringLiteral("Big"));
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(3000, 1500, Qt::magenta),
                                      UserImageNames::voiceFolderIconPath(big)));
    const QImage shown = store.voiceImage(QStringLiteral("Big"), {big});
    EXPECT_EQ(shown.size(), QSize(UserImageStore::kDisplaySide, UserImageStore::kDisplaySide / 2));

    ASSERT_TRUE(testing::writeBytes(UserImageNames::voiceFolderIconPath(big),
                                    testing::pngHeaderClaiming(60000, 60000)));
    EXPECT_TRUE(store.voiceImage(QStringLiteral("Big"), {big}).isNull());
}

TEST_F(UserImageStoreTest, TheRevisionAnnouncesOnlyAChange)
{
    QSignalSpy revisions(&store, &UserImageStore::revisionChanged);
    store.setRevision(0);
    EXPECT_EQ(revisions.count(), 0);
    store.setRevision(7);
    ASSERT_EQ(revisions.count(), 1);
    EXPECT_EQ(revisions.first().first().toInt(), 7);
}

} // namespace
} // namespace orvel
