#include "editor/ui/pictures/user_image_store.h"

#include "editor/ui/pictures/picture_files.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "editor/pictures/user_image_names.h"
#include "support/held_picture_decodes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orvel {
namespace {

using testing::near;

// A window filled with a gradient: Qt's raster engine paints such a fill in
// bands on its global thread pool while the main thread waits for them.
class GradientWindow : public QWidget {
  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, Qt::red);
        gradient.setColorAt(1, Qt::blue);
        painter.fillRect(rect(), gradient);
    }
};

struct Painting {
    QImage picture;
    bool waitedForTheDecodes = false;
};

// A grab of the window while `held` holds the picture threads. A paint
// waiting for ever on the held decodes would hang the test: past a ceiling
// they are let go, the paint ends, and the painting says it waited.
Painting paintWhileHeld(testing::HeldPictureDecodes &held)
{
    std::mutex mutex;
    std::condition_variable doneChanged;
    bool done = false;
    bool letGo = false;
    std::thread ceiling([&] {
        std::unique_lock lock(mutex);
        if (!doneChanged.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
            letGo = true;
            held.release();
        }
    });
    GradientWindow window;
    window.resize(800, 600);
    Painting painting;
    painting.picture = window.grab().toImage();
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    doneChanged.notify_one();
    ceiling.join();
    painting.waitedForTheDecodes = letGo;
    return painting;
}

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

    // What the store answers once the decodes its lookups start are in.
    QImage userIcon()
    {
        return testing::onceDecoded(store, [&] { return store.userIcon(); });
    }
    QImage voiceImage(const QString &voice, const QList<CharacterModel> &voices)
    {
        return testing::onceDecoded(store, [&] { return store.voiceImage(voice, voices); });
    }
    QImage cachedImage(const QString &path)
    {
        return testing::onceDecoded(store, [&] { return store.cachedImage(path); });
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
    EXPECT_TRUE(userIcon().isNull());
    EXPECT_TRUE(voiceImage(QStringLiteral("Alto"), {}).isNull());
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("Alto")));
    store.removeVoiceImage(QStringLiteral("Alto"));
    store.removeUserIcon();
    EXPECT_EQ(store.revision(), 2) << "a delete raises the revision even when nothing was there";
    EXPECT_FALSE(QFileInfo::exists(images()));

    ASSERT_TRUE(store.saveUserIcon(red, whole));
    EXPECT_EQ(store.revision(), 3);
    EXPECT_EQ(revisions.count(), 3);
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/avatar.png")));
    EXPECT_TRUE(near(centre(userIcon()), Qt::red, 4));
    EXPECT_EQ(userIcon().size(), QSize(512, 512));
}

TEST_F(UserImageStoreTest, AFailedSaveChangesNothing)
{
    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    const int revision = store.revision();
    QSignalSpy revisions(&store, &UserImageStore::revisionChanged);
    EXPECT_FALSE(store.saveVoiceImage(QStringLiteral("Alto"), blue, QRectF(0, 0, 0, 100)));
    EXPECT_EQ(store.revision(), revision);
    EXPECT_EQ(revisions.count(), 0);
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), {})), Qt::red, 4));
}

TEST_F(UserImageStoreTest, TheVoicesOwnPictureWinsOverTheFolderIcon)
{
    const QList<CharacterModel> voices{voice(QStringLiteral("Alto"), Qt::green)};
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), voices)), Qt::green, 4));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("Alto"))) << "the folder icon is not the voice's own";

    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    EXPECT_TRUE(store.hasVoiceImage(QStringLiteral("Alto")));
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), voices)), Qt::red, 4));

    store.removeVoiceImage(QStringLiteral("Alto"));
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), voices)), Qt::green, 4));
    EXPECT_TRUE(voiceImage(QStringLiteral("Tenor"), voices).isNull()) << "no such voice";
}

TEST_F(UserImageStoreTest, NamesMatchCanonicallyButCaseKeepsVoicesApart)
{
    const QList<CharacterModel> voices{voice(QStringLiteral("Alto"), Qt::green),
                                       voice(QStringLiteral("alto")),
                                       voice(QStringLiteral("がくぽ"), Qt::yellow)};
    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("alto")));
    EXPECT_TRUE(voiceImage(QStringLiteral("alto"), voices).isNull())
        << "the other voice has neither a picture nor an icon";

    const QString decomposed = QStringLiteral("か\u3099くほ\u309A");
    EXPECT_TRUE(near(centre(voiceImage(decomposed, voices)), Qt::yellow, 4));
    ASSERT_TRUE(store.saveVoiceImage(decomposed, blue, whole));
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/voice-230aac724815d269.png")));
    EXPECT_FALSE(store.hasVoiceImage(QStringLiteral("がくぽ"))) << "the bytes name the file";
    EXPECT_TRUE(near(centre(voiceImage(decomposed, voices)), Qt::blue, 4));
}

TEST_F(UserImageStoreTest, TheEmptyNameHasNoPictureButNamesAFile)
{
    ASSERT_TRUE(store.saveVoiceImage(QString(), red, whole));
    EXPECT_TRUE(store.hasVoiceImage(QString()));
    EXPECT_TRUE(QFileInfo::exists(images() + QStringLiteral("/voice-cbf29ce484222325.png")));
    EXPECT_TRUE(voiceImage(QString(), {}).isNull());
}

TEST_F(UserImageStoreTest, TheCacheFollowsTheFilesModificationTime)
{
    const QString path = images() + QStringLiteral("/picture.png");
    // Both encodings of one length: decoders pass over what follows the end.
    QByteArray redPNG = pngData(red);
    QByteArray bluePNG = pngData(blue);
    const qsizetype length = std::max(redPNG.size(), bluePNG.size());
    redPNG.resize(length, '\0');
    bluePNG.resize(length, '\0');
    ASSERT_TRUE(testing::writeBytes(path, redPNG));
    const QDateTime stamp = QFileInfo(path).lastModified();
    EXPECT_TRUE(near(centre(cachedImage(path)), Qt::red, 4));

    // Same time and size: the cached picture stays.
    ASSERT_TRUE(testing::writeBytes(path, bluePNG));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(near(centre(cachedImage(path)), Qt::red, 4));

    // Later: decoded again.
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(near(centre(cachedImage(path)), Qt::blue, 4));

    // Gone: nothing, and the memory is given back.
    QFile::remove(path);
    EXPECT_TRUE(cachedImage(path).isNull());
    EXPECT_FALSE(store.cachedPaths().contains(path));

    ASSERT_TRUE(testing::writeBytes(path, "not a picture"));
    EXPECT_TRUE(cachedImage(path).isNull());
}

// A voice folder's icon comes from outside and is read at start-up with no
// one asking: no lookup waits for a decode.
TEST_F(UserImageStoreTest, PicturesAreDecodedOnTheSideAndAnnounced)
{
    const QString path = images() + QStringLiteral("/picture.png");
    ASSERT_TRUE(testing::writePicture(red, path));
    QSignalSpy arrivals(&store, &UserImageStore::pictureArrived);
    EXPECT_TRUE(store.cachedImage(path).isNull());
    EXPECT_TRUE(store.isDecoding());
    EXPECT_TRUE(store.cachedImage(path).isNull());
    ASSERT_TRUE(arrivals.wait(20'000));
    ASSERT_EQ(arrivals.count(), 1);
    EXPECT_EQ(arrivals.first().first().toString(), path);
    EXPECT_EQ(store.decodesStarted(), 1) << "the second lookup waited for the same decode";
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::red, 4));

    // A changed file: the older picture stands in until the newer is in.
    const QDateTime stamp = QFileInfo(path).lastModified();
    ASSERT_TRUE(testing::writePicture(blue, path));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::red, 4));
    ASSERT_TRUE(arrivals.wait(20'000));
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::blue, 4));

    // While the voice's own picture decodes, the folder's icon does not
    // stand in for it, nor is it decoded.
    const QList<CharacterModel> voices{voice(QStringLiteral("Alto"), Qt::green)};
    ASSERT_TRUE(store.saveVoiceImage(QStringLiteral("Alto"), red, whole));
    const int started = store.decodesStarted();
    EXPECT_TRUE(store.voiceImage(QStringLiteral("Alto"), voices).isNull());
    EXPECT_EQ(store.decodesStarted(), started + 1);
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), voices)), Qt::red, 4));
}

// Pictures decode on threads of their own. Qt paints a large fill on its
// global thread pool while the main thread waits, so long decodes there, of
// hostile pictures, would hold every window until they end.
TEST_F(UserImageStoreTest, WhileEveryPictureThreadIsHeldWindowsPaintAndDecodesWait)
{
    testing::HeldPictureDecodes held;
    ASSERT_TRUE(held.allHeld());
    const Painting painting = paintWhileHeld(held);
    EXPECT_FALSE(painting.waitedForTheDecodes);
    EXPECT_TRUE(near(painting.picture.pixelColor(2, 300), Qt::red, 8));
    EXPECT_TRUE(near(painting.picture.pixelColor(797, 300), Qt::blue, 8));

    const QString path = images() + QStringLiteral("/picture.png");
    ASSERT_TRUE(testing::writePicture(red, path));
    QSignalSpy arrivals(&store, &UserImageStore::pictureArrived);
    EXPECT_TRUE(store.cachedImage(path).isNull());
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30'000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.isDecoding()) << "the decode waits for a picture thread";
    held.release();
    ASSERT_TRUE(arrivals.wait(20'000));
    EXPECT_TRUE(near(centre(store.cachedImage(path)), Qt::red, 4));
}

// A downloaded icon that will not decode, or takes long to fail, is tried
// once, not at every start-up and every opening of a panel, until the file
// changes.
TEST_F(UserImageStoreTest, AFileThatWillNotDecodeIsTriedOnceUntilItChanges)
{
    const CharacterModel alto = voice(QStringLiteral("Alto"));
    const QString icon = UserImageNames::voiceFolderIconPath(alto);
    ASSERT_TRUE(testing::writeBytes(icon, "not a picture"));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(voiceImage(QStringLiteral("Alto"), {alto}).isNull());
    EXPECT_EQ(store.decodesStarted(), 1);
    EXPECT_TRUE(store.cachedPaths().contains(icon)) << "the failure is remembered";

    const QDateTime stamp = QFileInfo(icon).lastModified();
    auto setTime = [&](const QDateTime &time) {
        QFile file(icon);
        return file.open(QIODevice::ReadWrite) &&
               file.setFileTime(time, QFileDevice::FileModificationTime);
    };
    ASSERT_TRUE(setTime(stamp.addSecs(5)));
    EXPECT_TRUE(voiceImage(QStringLiteral("Alto"), {alto}).isNull());
    EXPECT_EQ(store.decodesStarted(), 2) << "a new time";

    ASSERT_TRUE(testing::writeBytes(icon, "still not a picture"));
    ASSERT_TRUE(setTime(stamp.addSecs(5)));
    EXPECT_TRUE(voiceImage(QStringLiteral("Alto"), {alto}).isNull());
    EXPECT_EQ(store.decodesStarted(), 3) << "a new size";

    ASSERT_TRUE(testing::writePicture(red, icon));
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), {alto})), Qt::red, 4));
}

TEST_F(UserImageStoreTest, AHugeFolderIconIsDecodedSmallForDisplay)
{
    const CharacterModel big = voice(QStringLiteral("Big"));
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(3000, 1500, Qt::magenta),
                                      UserImageNames::voiceFolderIconPath(big)));
    const QImage shown = voiceImage(QStringLiteral("Big"), {big});
    EXPECT_EQ(shown.size(), QSize(UserImageStore::kDisplaySide, UserImageStore::kDisplaySide / 2));

    ASSERT_TRUE(testing::writeBytes(UserImageNames::voiceFolderIconPath(big),
                                    testing::pngHeaderClaiming(60000, 60000)));
    EXPECT_TRUE(voiceImage(QStringLiteral("Big"), {big}).isNull());
}

// A voice folder's "icon.png" is read as the PNG its name says: a drawing
// so named, which Qt's readers would otherwise render by its content, gives
// no picture, and a real PNG in its place shows.
TEST_F(UserImageStoreTest, AFolderIconIsReadAsAPngOnly)
{
    const CharacterModel alto = voice(QStringLiteral("Alto"));
    const QString icon = UserImageNames::voiceFolderIconPath(alto);
    ASSERT_TRUE(testing::writeBytes(icon, testing::redSquareSvg()));
    EXPECT_TRUE(voiceImage(QStringLiteral("Alto"), {alto}).isNull());
    EXPECT_TRUE(cachedImage(icon).isNull());

    ASSERT_TRUE(QFile::remove(icon));
    ASSERT_TRUE(testing::writePicture(red, icon));
    EXPECT_TRUE(near(centre(voiceImage(QStringLiteral("Alto"), {alto})), Qt::red, 4));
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
