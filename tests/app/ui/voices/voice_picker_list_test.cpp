/*
 * Drives the voice picker: its row list, a single audition button, and the panel that changes the
 * voice of a track. Tests bring the application state into a phase such as no folder, scanning,
 * loaded or synthesizing, let the widgets react, then click and read the outcome from the widgets,
 * the store, the player or recorded callbacks. Sounds come from tones written into the cache, and
 * failures from scripts that exit without singing. A change of state can rebuild the rows, so row
 * children have to be fetched again afterwards.
 */
#include "app/ui/voices/track_voice_panel.h"
#include "app/ui/voices/voice_picker_list.h"

#include "app/app_state_fixture.h"
#include "audio/audio_test_support.h"
#include "audio/character_preview_player.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_label.h"
#include "base/ui/tool_button.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/ui/voices/voice_audition_button.h"
#include "editor/ui/voices/voice_avatar_view.h"
#include "synthesis/audition_store.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>
#include <sndfile.h>

#include <vector>

namespace orvel {
namespace {

class VoicePickerListTest : public testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        // Language and text size belong to the whole process, so both are remembered here and put
        // back in TearDown().
        m_language = AppLanguage::shared().language();
        m_size = TextScale::shared().size();
        // Set before makeState(), so that everything built from the state starts in Japanese, the
        // language of the labels compared below.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
    }
    void TearDown() override
    {
        AppLanguage::shared().setLanguage(m_language);
        TextScale::shared().setSize(m_size);
        // Waits while the state and the store still exist, because a running script reports back
        // through the event loop. The result is ignored: a timeout only ends the wait.
        waitFor([this] { return auditions.inFlight().isEmpty(); }, 30'000);
    }

    // Tests the condition before the clock, so one that already holds returns true without
    // processing any events. A false result means that the time ran out. The 20 ms cap the length
    // of one pass and are no sleep, since processEvents returns as soon as nothing is pending.
    static bool waitFor(const std::function<bool()> &condition, int ms = 20'000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() >= ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    // A NEUTRINO folder with the voices, configured and scanned.
    void installVoices(const QStringList &names, const QByteArray &neutrino = "exit 0\n")
    {
        // With the default script both programs succeed without writing a sound, so a preparation
        // can only fail. Tests that need a playable voice call writeCachedTone() as well.
        const QString folder = scratch(QStringLiteral("NEUTRINO"));
        // The argument is just the body of the script and follows the shebang line; "sleep 1; exit
        // 0" keeps a preparation under way for a second.
        writeFile(folder + QStringLiteral("/bin/neutrino"), "#!/bin/bash\n" + neutrino);
        writeFile(folder + QStringLiteral("/bin/musicXMLtoLabel"), "#!/bin/bash\nexit 0\n");
        // Without the execute permission the system would refuse to start the scripts.
        for (const QString &file : {QStringLiteral("/bin/neutrino"), QStringLiteral("/bin/musicXMLtoLabel")})
            QFile::setPermissions(folder + file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        QList<CharacterModel> voices;
        for (const QString &name : names) {
            QDir().mkpath(folder + QStringLiteral("/model/") + name);
            voices.append({QUuid::createUuid(), name, folder + QStringLiteral("/model/") + name});
        }
        // The present config is copied and changed, so its other settings stay as they were.
        NEUTRINOConfig config = state->config();
        config.neutrinoDirectory = folder;
        // value(0) gives an empty name for an empty list, where at(0) would fail an assertion.
        config.selectedCharacterName = names.value(0);
        state->setConfig(config);
        state->setCharacters(voices);
        // Set last, so that whoever reacts to the end of the scan finds the folder and the voices
        // already in place.
        state->setCharactersLoaded(true);
    }

    // One second of constant level, 22050 frames at 22050 Hz. The play-out test relies on that
    // length when it renders 1.5 seconds to get past the end.
    void writeCachedTone(const QString &voice)
    {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *file = sf_open(QFile::encodeName(auditions.cachedWAVPath(voice)).constData(),
                                SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(22050, 3000);
        sf_writef_short(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }

    VoicePickerList::Services listServices()
    {
        // The services are addresses of fixture members, so a list must not outlive the fixture. A
        // press on the settings button is only counted.
        return {&auditions, &player, &images, &colors, [this] { ++settingsOpened; }};
    }

    std::unique_ptr<VoicePickerList> list(const QString &selected)
    {
        auto made = std::make_unique<VoicePickerList>(
            *state, selected, [this](const QString &voice) { picks.append(voice); }, listServices());
        made->resize(320, made->sizeHint().height());
        made->show();
        // Lets the pending layout run, so that rows and buttons have their final geometry before a
        // test clicks by coordinates.
        QCoreApplication::processEvents();
        return made;
    }

    // Makes one audition button without a list around it. Its config is read from the state at
    // each request, so a later setConfig() reaches it too.
    std::unique_ptr<VoiceAuditionButton> button(const QString &voice)
    {
        auto made = std::make_unique<VoiceAuditionButton>(
            voice, VoiceAuditionButton::Services{&auditions, &player, [this] { return state->config(); }});
        made->show();
        return made;
    }

    // The store needs the folder's path and the player needs the engine, so these stay in this
    // order; they are destroyed in reverse.
    QTemporaryDir cache;
    AuditionStore auditions{cache.path()};
    std::shared_ptr<AudioEngine> engine = testing::makeOfflineEngine();
    CharacterPreviewPlayer player{engine};
    // A store of the fixture's own in the scratch folder, so its revision counts only what the
    // test itself saves.
    UserImageStore images{scratch(QStringLiteral("support/Images"))};
    // The names passed to the pick callback, in order; an empty string is the row for no voice.
    QStringList picks;
    int settingsOpened = 0;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
    TextScale::Size m_size = TextScale::Size::Standard;
};

TEST_F(VoicePickerListTest, MessagesOfferTheSettingsAndRowsCarryPicturesAndAuditions)
{
    // The state has a voice but no NEUTRINO folder. The missing folder has to win, or the list
    // would offer a voice that cannot be used.
    state->setCharacters({{QUuid::createUuid(), QStringLiteral("Old"), QStringLiteral("/gone/Old")}});
    auto view = list(QString());
    EXPECT_EQ(view->contents().kind, VoicePickerContents::Kind::NoFolder) << "an old list stays hidden";
    ASSERT_NE(view->settingsButton(), nullptr);
    view->settingsButton()->click();
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(view->rowCount(), 0);

    installVoices({QStringLiteral("Alto"), QStringLiteral("Bass"), QStringLiteral("Cello")});
    // installVoices() ends with the scan marked as done. Taking that back shows the list during a
    // scan, with the voices already known.
    state->setCharactersLoaded(false);
    QCoreApplication::processEvents();
    EXPECT_NE(view->progressIndicator(), nullptr);
    EXPECT_EQ(view->rowCount(), 0) << "no settings row while scanning";

    state->setCharactersLoaded(true);
    QCoreApplication::processEvents();
    // Three voices and the leading row for no voice. Voices therefore start at row 1, and Cello,
    // the third, is row 3.
    ASSERT_EQ(view->rowCount(), 4);
    EXPECT_EQ(view->avatar(0), nullptr);
    EXPECT_EQ(view->auditionButton(0), nullptr);
    for (int i = 1; i < 4; ++i) {
        ASSERT_NE(view->avatar(i), nullptr);
        EXPECT_EQ(view->avatar(i)->size(), QSize(24, 24));
        ASSERT_NE(view->auditionButton(i), nullptr);
    }
    EXPECT_EQ(view->avatar(3)->look().voice, QStringLiteral("Cello"));

    // A click on the gap between the name and the audition button picks.
    QWidget *third = view->row(3);
    // geometry() is relative to the button's parent, so this counts on the row being that parent.
    // Three pixels left of the button's edge is outside it, and the click has to reach the row.
    const QPoint gap(view->auditionButton(3)->geometry().left() - 3, third->height() / 2);
    QTest::mouseClick(third, Qt::LeftButton, {}, gap);
    QTest::mouseClick(view->row(0), Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(picks, (QStringList{QStringLiteral("Cello"), QString()}));

    // The folder is still configured and the scan still counts as done, so an empty list now means
    // no voices rather than no folder.
    state->setCharacters({});
    QCoreApplication::processEvents();
    EXPECT_EQ(view->contents().kind, VoicePickerContents::Kind::NoVoices);
    EXPECT_NE(view->settingsButton(), nullptr);
}

TEST_F(VoicePickerListTest, AuditionsArePreparedOnlyOutsideASynthesis)
{
    // The script sleeps for a second, so the first preparation is still running when the store is
    // examined.
    installVoices({QStringLiteral("Alto"), QStringLiteral("Bass")}, "sleep 1; exit 0\n");
    // Set before the list appears, because showing it is what would start the preparations.
    state->setIsSynthesizing(true);
    auto view = list(QStringLiteral("Bass"));
    EXPECT_TRUE(auditions.inFlight().isEmpty());
    EXPECT_TRUE(auditions.queue().isEmpty());
    // The synthesis ends while the list is hidden, so it is the next show that has to start the
    // work.
    view->hide();
    state->setIsSynthesizing(false);

    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(auditions.state(QStringLiteral("Bass")).kind, AuditionStore::State::Kind::Preparing)
        << "the selected voice comes first";
    // Bass was installed second but is selected, so it is being prepared while Alto waits in the
    // queue.
    EXPECT_EQ(auditions.queue(), QStringList{QStringLiteral("Alto")});
}

TEST_F(VoicePickerListTest, TheLoadedVoicesArePreparedWhenTheScanEnds)
{
    installVoices({QStringLiteral("Alto")}, "sleep 1; exit 0\n");
    state->setCharactersLoaded(false);
    auto view = list(QString());
    EXPECT_TRUE(auditions.inFlight().isEmpty());
    state->setCharactersLoaded(true);
    // No events are processed after the flag is set, so the list has to react directly to the
    // change.
    EXPECT_TRUE(auditions.inFlight().contains(QStringLiteral("Alto")));
}

TEST_F(VoicePickerListTest, TheAuditionButtonPlaysStopsAndReturnsToPlay)
{
    installVoices({QStringLiteral("Alto"), QStringLiteral("Bass")});
    writeCachedTone(QStringLiteral("Alto"));
    writeCachedTone(QStringLiteral("Bass"));
    auto alto = button(QStringLiteral("Alto"));
    auto bass = button(QStringLiteral("Bass"));
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Play);
    EXPECT_EQ(alto->size(), QSize(26, 22));
    alto->click();
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Stop) << "cached by an earlier run: plays at once";
    EXPECT_TRUE(player.isPlaying());
    alto->click();
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Play);
    EXPECT_FALSE(player.isPlaying());

    // Alto was stopped above and has to sound again, so that Bass has something to replace.
    alto->click();
    bass->click();
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Play) << "the second voice replaced it";
    EXPECT_EQ(bass->look().kind, VoiceAuditionLook::Kind::Stop);
    testing::renderSeconds(*engine, 1.5); // the one-second sample plays out
    // Rendering takes the sample past its end, but the button may learn of it only through the
    // event loop, hence a wait instead of a direct check.
    EXPECT_TRUE(waitFor([&] { return !bass->isPlaying(); }, 10'000));
    EXPECT_EQ(bass->look().kind, VoiceAuditionLook::Kind::Play);
}

// Every change of the settings rebuilds the rows; a sounding audition keeps
// its stop button through it, and the stop stops rather than restarting.
TEST_F(VoicePickerListTest, ASoundingAuditionKeepsItsStopThroughARebuild)
{
    installVoices({QStringLiteral("Alto"), QStringLiteral("Bass")});
    writeCachedTone(QStringLiteral("Alto"));
    writeCachedTone(QStringLiteral("Bass"));
    auto view = list(QStringLiteral("Bass"));
    ASSERT_TRUE(view->auditionButton(1));
    view->auditionButton(1)->click();
    ASSERT_EQ(view->auditionButton(1)->look().kind, VoiceAuditionLook::Kind::Stop);

    NEUTRINOConfig config = state->config();
    // The thread count has no bearing on the voices, so this changes the settings without changing
    // which rows there are.
    config.numThreads += 1;
    state->setConfig(config);
    // Moves the chosen mark from Bass to Alto, which gives the test a visible sign that the rows
    // are new.
    view->setSelected(QStringLiteral("Alto"));
    QCoreApplication::processEvents();
    ASSERT_EQ(view->rowCount(), 3);
    EXPECT_TRUE(view->contents().rows.at(1).chosen) << "the rows were made anew";
    // Fetched again because the button clicked earlier may have gone with its row. This one did
    // not start the sound, yet it has to show and stop it.
    VoiceAuditionButton *alto = view->auditionButton(1);
    ASSERT_TRUE(alto);
    EXPECT_TRUE(alto->isVisible());
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Stop);
    EXPECT_EQ(view->auditionButton(2)->look().kind, VoiceAuditionLook::Kind::Play);
    alto->click();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Play);
}

TEST_F(VoicePickerListTest, APlayThatDoesNotStartNeverShowsStop)
{
    installVoices({QStringLiteral("Alto")});
    // The file exists at the cached path but cannot be played, so the look has to follow the
    // player and not the cache.
    QFile junk(auditions.cachedWAVPath(QStringLiteral("Alto")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF but not a sound");
    junk.close();
    auto alto = button(QStringLiteral("Alto"));
    alto->click();
    EXPECT_FALSE(alto->isPlaying());
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Play);
}

TEST_F(VoicePickerListTest, TheRingShowsThePreparationAndTheWarningItsFailure)
{
    installVoices({QStringLiteral("Alto")}, "sleep 0.3; exit 0\n");
    auto alto = button(QStringLiteral("Alto"));
    alto->click();
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Progress);
    // The same smallest arc that the card's arcFraction() gives for a progress of 0.
    EXPECT_DOUBLE_EQ(alto->look().arc, 0.05);
    alto->click();
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Progress) << "the ring is not a button";
    ASSERT_TRUE(waitFor([&] { return alto->look().kind != VoiceAuditionLook::Kind::Progress; }, 30'000));
    EXPECT_EQ(alto->look().kind, VoiceAuditionLook::Kind::Warning) << "it sang nothing";
    // Compared with the store's own message rather than a fixed text, so the two have to agree
    // whatever the wording is.
    EXPECT_EQ(alto->accessibleName(), auditions.state(QStringLiteral("Alto")).message);
    EXPECT_FALSE(alto->isPlaying());
}

// Adds the panel to the list fixture. Closing is counted and a request for a picture is recorded
// instead of opening a sheet, so a test can change the song between the press and the save.
class TrackVoicePanelTest : public VoicePickerListTest {
  protected:
    PianoRollViewModel &vm() { return state->pianoRollVM(); }

    // The panel of the track now at `index`; past the tracks, of no track.
    std::unique_ptr<TrackVoicePanel> panel(qsizetype index)
    {
        const QList<MusicTrack> &tracks = vm().document().tracks;
        // A fresh id matches no track, which gives the panel of a missing track: panel(5) on a
        // song with fewer than six tracks.
        const QUuid trackID = index < tracks.size() ? tracks.at(index).id : QUuid::createUuid();
        TrackVoicePanel::Services services;
        services.list = listServices();
        services.chooseImage = [this](UserImageShape shape, const QString &title,
                                      UserImageAdjustSheet::SaveAction save) {
            chosenShape = shape;
            chosenTitle = title;
            // Kept so that the test itself decides when the picture is saved.
            pendingSave = std::move(save);
        };
        auto made = std::make_unique<TrackVoicePanel>(*state, vm(), trackID, [this] { ++closes; },
                                                      services);
        made->resize(320, made->sizeHint().height());
        made->show();
        QCoreApplication::processEvents();
        return made;
    }

    int closes = 0;
    std::optional<UserImageShape> chosenShape;
    QString chosenTitle;
    UserImageAdjustSheet::SaveAction pendingSave;
};

TEST_F(TrackVoicePanelTest, PickingAnotherVoiceIsOneUndoStepThatRecoloursAndCloses)
{
    installVoices({QStringLiteral("Alto"), QStringLiteral("Bass")});
    // A fixed colour for Bass gives the track colour and the border a known value to take on.
    colors.setOverride(QStringLiteral("#AA3355"), QStringLiteral("Bass"));
    vm().addTrack(QStringLiteral("Second"), QStringLiteral("Alto"));
    // The panel belongs to track 1, so with track 0 selected the pick has to move the selection as
    // well.
    vm().selectTrack(0);
    auto view = panel(1);
    // Counted after the track was added, so that only steps made by the pick show up as a
    // difference.
    const qsizetype undo = vm().undoStack().size();

    view->pick(QStringLiteral("Bass"));
    EXPECT_EQ(vm().currentTrackIndex(), 1);
    EXPECT_EQ(vm().document().tracks.at(1).characterName, QStringLiteral("Bass"));
    EXPECT_EQ(vm().document().tracks.at(1).colorHex, QStringLiteral("#AA3355"));
    EXPECT_EQ(view->borderHex(), QStringLiteral("#AA3355"));
    ASSERT_EQ(vm().undoStack().size(), undo + 1);
    EXPECT_EQ(vm().undoStack().last().label, QStringLiteral("声"));
    EXPECT_EQ(closes, 1);
    // Row 0 is the row for no voice, so Bass, the second voice, is row 2.
    EXPECT_TRUE(view->list()->row(2) && view->list()->contents().rows.at(2).chosen)
        << "the mark follows the song";

    // The second pick finds Bass already set: it still selects the track and closes the panel, but
    // moving the selection must not count as an undo step.
    vm().selectTrack(0);
    view->pick(QStringLiteral("Bass"));
    EXPECT_EQ(vm().currentTrackIndex(), 1);
    EXPECT_EQ(vm().undoStack().size(), undo + 1) << "the same voice adds no step";
    EXPECT_EQ(closes, 2);
}

TEST_F(TrackVoicePanelTest, ThePictureButtonStoresThePictureOfTheVoiceAsPressed)
{
    installVoices({QStringLiteral("Alto")});
    vm().setTrackVoice(0, QString());
    auto view = panel(0);
    EXPECT_FALSE(view->pictureButton()->isEnabled()) << "a track without a voice";

    vm().setTrackVoice(0, QStringLiteral("Alto"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(view->pictureButton()->isEnabled());
    view->pictureButton()->click();
    ASSERT_TRUE(pendingSave);
    EXPECT_EQ(chosenShape, UserImageShape::RoundedSquare);
    EXPECT_EQ(chosenTitle, QStringLiteral("声の絵の位置と大きさ"));
    // The voice is taken off the track between the press and the save. The picture still has to go
    // to Alto, so the save action must hold the voice it was made for.
    vm().setTrackVoice(0, QString());
    EXPECT_TRUE(pendingSave(testing::solidPicture(64, 64, Qt::red), QRectF(0, 0, 64, 64)));
    EXPECT_TRUE(images.hasVoiceImage(QStringLiteral("Alto")));
    EXPECT_EQ(images.revision(), 1);
}

TEST_F(TrackVoicePanelTest, RescanWithoutAFolderOnlyMarksTheVoicesLoaded)
{
    // No folder is configured here, so the rescan has nothing to search and the flag has to be set
    // by the time the click returns.
    state->setCharactersLoaded(false);
    auto view = panel(0);
    view->rescanButton()->click();
    EXPECT_TRUE(state->charactersLoaded());
    EXPECT_TRUE(state->characters().isEmpty());
    view->closeButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(TrackVoicePanelTest, TheHeaderGrowsWithTheTextSizeAndAMissingTrackShowsNothing)
{
    // Set before the panel is made, so its fonts are checked as built at the largest size;
    // TearDown() puts the old size back.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    auto view = panel(0);
    EXPECT_EQ(view->header()->font().pixelSize(), 17);
    EXPECT_EQ(view->header()->text(), QStringLiteral("声"));
    EXPECT_EQ(view->rescanButton()->labelFont().pixelSize(), 14);

    auto missing = panel(5);
    EXPECT_FALSE(missing->list()->isVisible());
    // A pick on a missing track has nothing to change, and it must not close the panel either.
    missing->pick(QStringLiteral("Alto"));
    EXPECT_EQ(closes, 0);
}

} // namespace
} // namespace orvel
