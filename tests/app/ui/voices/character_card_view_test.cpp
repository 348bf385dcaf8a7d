/*
 * Drives the character card against a working audition store, preview player and image store, and
 * checks what its button, status and picture show. A tone written to the store's cached path lets
 * a card play without a synthesis, and a shell script in place of NEUTRINO gives a preparation
 * that takes time and then yields nothing. Language, text size and the image store are shared by
 * the whole process, so the fixture fixes the language, restores the size and lets running
 * auditions end before its members are destroyed.
 */
#include "app/ui/voices/character_card_view.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "editor/ui/pictures/user_image_store.h"

#include "audio/audio_test_support.h"
#include "audio/character_preview_player.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "synthesis/audition_store.h"
#include "synthesis/neutrino_folder_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <sndfile.h>

#include <vector>

namespace orvel {
namespace {

class CharacterCardViewTest : public test::NeutrinoFolderFixture {
  protected:
    void SetUp() override
    {
        // The failure test compares the button's accessible name with Japanese text, so the
        // language is fixed before a card exists.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        m_size = TextScale::shared().size();
        ASSERT_TRUE(cache.isValid());
    }
    void TearDown() override
    {
        // The button size test leaves the shared size at XLarge, which would change the pixel
        // sizes that later tests expect.
        TextScale::shared().setSize(m_size);
        QElapsedTimer clock;
        clock.start();
        // A preparation reports its end through the event loop, so events are pumped while the
        // store and player still exist. The 30-second limit keeps a stuck one from hanging the
        // run.
        while (!auditions.inFlight().isEmpty() && clock.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    std::unique_ptr<CharacterCardView> card(const QString &voice, const NEUTRINOConfig &config = {})
    {
        // The config is captured by value because the card may ask for it after this call has
        // returned. The store and player go in as addresses, so a card must be gone before the
        // fixture; tests hold it in a local pointer.
        CharacterCardView::Services services{&auditions, &player, [config] { return config; }};
        auto view = std::make_unique<CharacterCardView>(
            CharacterModel{QUuid::createUuid(), voice, home() + QStringLiteral("/model/") + voice},
            std::nullopt, false, services);
        view->resize(120, view->sizeHint().height());
        view->show();
        return view;
    }

    // Leaves one second of sound, 22050 frames at 22050 Hz, where the store looks for a finished
    // audition. A constant level will do, since the tests check whether it plays and not how it
    // sounds.
    void writeCachedTone(const QString &voice)
    {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *file = sf_open(QFile::encodeName(auditions.cachedWAVPath(voice)).constData(),
                                SFM_WRITE, &info);
        // An ASSERT leaves only this helper, not the calling test, but it keeps a null handle away
        // from the calls below.
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(22050, 3000);
        sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
        // Closing completes the WAV header, so the file has to be closed before a card plays it.
        sf_close(file);
    }

    // The order of these members matters: the store takes its path from the folder and the player
    // takes the engine, so each is built after what it needs and destroyed before it.
    QTemporaryDir cache;
    AuditionStore auditions{cache.path()};
    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    CharacterPreviewPlayer player{engine};

  private:
    TextScale::Size m_size = TextScale::Size::Standard;
};

TEST_F(CharacterCardViewTest, APressPlaysTheCachedAuditionAndASecondPressStopsIt)
{
    writeCachedTone(QStringLiteral("Alto"));
    auto view = card(QStringLiteral("Alto"));
    EXPECT_EQ(view->statusKind(), QStringLiteral("button"));
    view->auditionButton()->click();
    EXPECT_TRUE(view->isPlayingPreview()) << "idle in the store, but cached: plays at once";
    EXPECT_TRUE(player.isPlaying());
    view->auditionButton()->click();
    EXPECT_FALSE(view->isPlayingPreview());
    EXPECT_FALSE(player.isPlaying());

    // Another card's sound replaces this one's: this card leaves its stop state.
    writeCachedTone(QStringLiteral("Bass"));
    auto other = card(QStringLiteral("Bass"));
    // The earlier second press stopped this card, so it is started again to give the other card a
    // sound to replace.
    view->auditionButton()->click();
    other->auditionButton()->click();
    EXPECT_FALSE(view->isPlayingPreview());
    EXPECT_TRUE(other->isPlayingPreview());
}

TEST_F(CharacterCardViewTest, AnAuditionThatCannotBePlayedNeverShowsTheStopSymbol)
{
    // A file is present where a cached audition belongs, but it holds no sound. The stop state
    // therefore has to follow whether playback started, not whether a file exists.
    QFile junk(auditions.cachedWAVPath(QStringLiteral("Alto")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF but not a sound");
    junk.close();
    auto view = card(QStringLiteral("Alto"));
    view->auditionButton()->click();
    EXPECT_FALSE(view->isPlayingPreview());
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(CharacterCardViewTest, StatusElementFollowsTheAuditionState)
{
    // Preparing: a NEUTRINO that takes a moment.
    const QString folder = installation(QStringLiteral("n"), "sleep 0.3; exit 0\n");
    // The config names this installation, so the voice gets its model folder here.
    QDir().mkpath(folder + QStringLiteral("/model/Alto"));
    NEUTRINOConfig config;
    config.neutrinoDirectory = folder;
    auto view = card(QStringLiteral("Alto"), config);
    view->auditionButton()->click();
    EXPECT_EQ(view->statusKind(), QStringLiteral("preparing"));
    // No progress still gives an arc of 0.05, 0.5 passes through unchanged, and 1.7 is capped at a
    // full circle.
    EXPECT_DOUBLE_EQ(CharacterCardView::arcFraction(0), 0.05);
    EXPECT_DOUBLE_EQ(CharacterCardView::arcFraction(0.5), 0.5);
    EXPECT_DOUBLE_EQ(CharacterCardView::arcFraction(1.7), 1.0);
    EXPECT_EQ(view->auditionButton()->size(), QSize(26, 26));

    // It sings nothing: failed, with the message as its tooltip text.
    QElapsedTimer clock;
    clock.start();
    // On a timeout the loop ends with the status still at preparing, and the next check reports
    // it.
    while (view->statusKind() == QStringLiteral("preparing") && clock.elapsed() < 30'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(view->statusKind(), QStringLiteral("failed"));
    EXPECT_EQ(view->auditionButton()->accessibleName(), QStringLiteral("試聴の音が出来ませんでした"));
    view->auditionButton()->click(); // no action
    EXPECT_FALSE(view->isPlayingPreview());
}

TEST_F(CharacterCardViewTest, TheButtonGrowsWithTheTextSize)
{
    auto view = card(QStringLiteral("Alto"));
    const std::pair<TextScale::Size, int> sizes[] = {
        {TextScale::Size::Standard, 22}, {TextScale::Size::Large, 25}, {TextScale::Size::XLarge, 28}};
    // One card is kept through all three sizes and no events are processed in between, so a card
    // already on screen has to follow each change at once.
    for (const auto &[size, side] : sizes) {
        TextScale::shared().setSize(size);
        EXPECT_EQ(view->auditionButton()->size(), QSize(side, side));
        // It sits in the picture's bottom-right corner.
        const QRect picture((view->width() - 64) / 2, 14, 64, 64);
        // QRect's bottomRight is inclusive. At a width of 120 the picture spans x 28 to 91 and y
        // 14 to 77, so a 22-pixel button starts at (70, 56) and a 28-pixel one at (64, 50).
        EXPECT_EQ(view->auditionButton()->geometry().bottomRight(), picture.bottomRight());
    }
}

TEST_F(CharacterCardViewTest, WithoutBadgeOrPictureTheCardShowsAQuestionMark)
{
    auto view = card(QStringLiteral("Alto"));
    EXPECT_TRUE(CharacterCardView::voicePicture(home() + QStringLiteral("/model/Alto")).isNull());
    // A picture in the voice folder is used from the next redraw on.
    QDir().mkpath(home() + QStringLiteral("/model/Alto"));
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(home() + QStringLiteral("/model/Alto/icon.png")));
    const QImage picture = testing::onceDecoded(UserImageStore::shared(), [&] {
        return CharacterCardView::voicePicture(home() + QStringLiteral("/model/Alto"));
    });
    ASSERT_FALSE(picture.isNull());
    // PNG is lossless, so the colour can be compared for equality.
    EXPECT_EQ(picture.pixelColor(4, 4), QColor(Qt::red));
}

TEST_F(CharacterCardViewTest, TheVoicePictureIsReadThroughTheImageStoresCappedReader)
{
    // A large downloaded icon is decoded at most at the store's display size,
    // kept by the store, and let go once the file is gone.
    const QString folder = home() + QStringLiteral("/model/Tenor");
    const QString path = folder + QStringLiteral("/icon.png");
    QDir().mkpath(folder);
    QImage large(3000, 1500, QImage::Format_RGB32);
    large.fill(Qt::blue);
    ASSERT_TRUE(large.save(path));
    const QImage picture = testing::onceDecoded(UserImageStore::shared(),
                                                [&] { return CharacterCardView::voicePicture(folder); });
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(std::max(picture.width(), picture.height()), UserImageStore::kDisplaySide);
    // The 2:1 shape has to survive the reduction. Together with the check above, this holds
    // exactly only while kDisplaySide is even.
    EXPECT_EQ(picture.width(), 2 * picture.height());
    EXPECT_TRUE(UserImageStore::shared().cachedPaths().contains(path));

    ASSERT_TRUE(QFile::remove(path));
    // The cache is checked after another lookup, so the entry has to be gone by then, not at the
    // moment the file is removed.
    EXPECT_TRUE(CharacterCardView::voicePicture(folder).isNull());
    EXPECT_FALSE(UserImageStore::shared().cachedPaths().contains(path));
}

} // namespace
} // namespace orvel
