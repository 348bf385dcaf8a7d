#include "app/app_state.h"

#include "app_state_fixture.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTest>

namespace orvel {
namespace {

// A mono 16-bit WAV file of `frames` samples at 8 kHz, every sample `value`.
QByteArray wavBytes(int frames, qint16 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 data = static_cast<quint32>(frames) * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + data);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << data;
    for (int i = 0; i < frames; ++i)
        out << value;
    return bytes;
}

class AppStateVoicesTest : public testing::AppStateFixture {
  protected:
    // A finished mixdown of three sung tracks: voices and the mix in a run folder.
    AppState &afterMixdown()
    {
        AppState &s = makeState();
        MusicDocument song = s.pianoRollVM().document();
        song.tracks.clear();
        for (int i = 0; i < 3; ++i) {
            MusicTrack t;
            t.characterName = QStringLiteral("V");
            t.notes.append(NoteEvent{});
            song.tracks.append(t);
            ids.append(t.id);
        }
        s.pianoRollVM().setDocument(song);
        run = AppState::makeRunFolder(scratch(QStringLiteral("Music")), QStringLiteral("run"));
        QStringList voices;
        for (int i = 0; i < 3; ++i) {
            voices.append(run + QStringLiteral("/voice%1.wav").arg(i));
            writeFile(voices.last(), wavBytes(800, 1000));
        }
        writeFile(run + QStringLiteral("/mix.wav"), wavBytes(800, 3000));
        s.setTrackVoices(ids, voices, run + QStringLiteral("/mix.wav"), false, 1.0f);
        s.setLastSynthesizedWAV(run + QStringLiteral("/mix.wav"));
        return s;
    }
    void await(QFuture<void> future)
    {
        QTest::qWaitFor([&] { return future.isFinished(); }, 30'000);
        QCoreApplication::processEvents();
        ASSERT_TRUE(future.isFinished());
    }
    void setVolume(AppState &s, int track, double volume)
    {
        MusicDocument song = s.pianoRollVM().document();
        song.tracks[track].volume = volume;
        s.pianoRollVM().setDocument(song);
    }

    QList<QUuid> ids;
    QString run;
};

TEST_F(AppStateVoicesTest, RecordingVoicesFollowsTheRules)
{
    AppState &s = makeState();
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    s.setTrackVoices({a, b}, {QStringLiteral("/r/a.wav")}, std::nullopt, false, 0.8f);
    EXPECT_EQ(s.trackVoiceWAVs().size(), 1) << "two ids and one path record one pair";
    EXPECT_EQ(s.voiceBaseWAV(), QStringLiteral("/r/a.wav"));
    EXPECT_EQ(s.voiceRemixDir(), QStringLiteral("/r"));
    s.setTrackVoices({b}, {QStringLiteral("/s/b.wav")}, std::nullopt, true, 0.9f);
    EXPECT_EQ(s.trackVoiceWAVs().size(), 2) << "a merge keeps the other voices";
    EXPECT_EQ(s.voiceRemixScale(), 0.8f) << "and the smaller scale";
    s.setTrackVoices({}, {}, std::nullopt, false, 1.0f);
    EXPECT_EQ(s.voiceRemixDir(), std::nullopt);
    EXPECT_TRUE(s.trackVoiceWAVs().isEmpty());
}

TEST_F(AppStateVoicesTest, TracksNeedingSynthesisAreAudibleVoicedTracksWithoutAVoiceFile)
{
    AppState &s = afterMixdown();
    MusicDocument song = s.pianoRollVM().document();
    MusicTrack added;
    added.characterName = QStringLiteral("V");
    added.notes.append(NoteEvent{});
    MusicTrack muted = added;
    muted.id = QUuid::createUuid();
    muted.isMuted = true;
    song.tracks.append(added);
    song.tracks.append(muted);
    s.pianoRollVM().setDocument(song);
    s.refreshTracksNeedingSynthesis();
    EXPECT_EQ(s.tracksNeedingSynthesis(), QSet<QUuid>{added.id});

    song.tracks[0].isSolo = true;
    s.pianoRollVM().setDocument(song);
    s.refreshTracksNeedingSynthesis();
    EXPECT_TRUE(s.tracksNeedingSynthesis().isEmpty()) << "a solo silences the new track";
}

TEST_F(AppStateVoicesTest, MixChangeRemixesOnceAndKeepsThePlayerPosition)
{
    AppState &s = afterMixdown();
    ASSERT_TRUE(wav->load(run + QStringLiteral("/mix.wav")));
    wav->seek(12.5);

    // A slider drag: three mix changes, one remix 0.35 s after the last.
    for (double v : {0.9, 0.8, 0.7}) {
        setVolume(s, 1, v);
        s.pianoRollVM().onTrackMixChanged();
    }
    EXPECT_EQ(midi->mixes, 3) << "the preview hears every change at once";
    ASSERT_EQ(queue.size(), 3);
    EXPECT_EQ(queue.first().first, 350);
    drain(2);
    EXPECT_TRUE(s.hasPendingVoiceRemix());
    drain();
    QTest::qWaitFor([&] { return s.lastLiveMixPath().has_value(); }, 30'000);
    ASSERT_TRUE(s.lastLiveMixPath());
    EXPECT_TRUE(QFileInfo(*s.lastLiveMixPath()).fileName().startsWith(QStringLiteral("mix_live_")));
    EXPECT_EQ(s.lastSynthesizedWAV(), s.lastLiveMixPath());
    EXPECT_EQ(wav->filePath(), s.lastLiveMixPath());
    EXPECT_EQ(wav->currentTime(), 12.5);
    EXPECT_FALSE(wav->isPlaying()) << "a paused player stays paused";
}

TEST_F(AppStateVoicesTest, NewerRemixWinsAndStaleFilesArePurged)
{
    AppState &s = afterMixdown();
    setVolume(s, 0, 0.5);
    QFuture<void> older = s.remixTrackVoices();
    const QString olderFile =
        QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(s.voiceRemixSeq()));
    setVolume(s, 0, 0.25);
    QFuture<void> newer = s.remixTrackVoices();
    await(older);
    await(newer);
    EXPECT_FALSE(QFileInfo::exists(olderFile)) << "the overtaken mix is deleted";
    ASSERT_TRUE(s.lastLiveMixPath());
    const QString first = *s.lastLiveMixPath();

    setVolume(s, 0, 0.1);
    await(s.remixTrackVoices());
    EXPECT_EQ(s.staleLiveMixes(), QStringList{first});
    s.purgeStaleLiveMixes();
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_TRUE(s.staleLiveMixes().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(*s.lastLiveMixPath()));
}

TEST_F(AppStateVoicesTest, MissingVoiceIsLeftOutAndAnotherTakeIsNotRemixed)
{
    AppState &s = afterMixdown();
    QFile::remove(run + QStringLiteral("/voice1.wav"));
    await(s.remixTrackVoices());
    EXPECT_TRUE(s.lastLiveMixPath()) << "tracks 1 and 3 still mix";

    s.setLastSynthesizedWAV(scratch(QStringLiteral("some take.wav")));
    const int64_t seq = s.voiceRemixSeq();
    await(s.remixTrackVoices());
    EXPECT_EQ(s.voiceRemixSeq(), seq) << "a take from the list is left as it is";
}

TEST_F(AppStateVoicesTest, LiveMixNeverOverwritesAnotherProcesssFile)
{
    AppState &s = afterMixdown();
    const QString taken =
        QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(s.voiceRemixSeq() + 1));
    writeFile(taken, "another run's mix");
    await(s.remixTrackVoices());
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "another run's mix");
    EXPECT_NE(s.lastLiveMixPath(), taken);

    // A file made between the choice of the number and the finished mix.
    setVolume(s, 0, 0.5);
    QFuture<void> remix = s.remixTrackVoices();
    const int64_t chosen = s.voiceRemixSeq();
    const QString raced = QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(chosen));
    writeFile(raced, "made meanwhile");
    await(remix);
    QFile racedFile(raced);
    ASSERT_TRUE(racedFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(racedFile.readAll(), "made meanwhile");
    EXPECT_EQ(s.lastLiveMixPath(),
              QDir(run).filePath(QStringLiteral("mix_live_%1.wav").arg(chosen + 1)));
    const QStringList hidden = QDir(run).entryList({QStringLiteral(".mix_live-*")},
                                                   QDir::Files | QDir::Hidden);
    EXPECT_TRUE(hidden.isEmpty()) << "no working file is left behind";
}

TEST_F(AppStateVoicesTest, MixComparisonAndBaseMix)
{
    AppState &s = afterMixdown();
    const MusicDocument earlier = s.pianoRollVM().document();
    s.remixIfMixChanged(earlier);
    EXPECT_TRUE(queue.isEmpty());
    setVolume(s, 2, 0.3);
    s.remixIfMixChanged(earlier);
    ASSERT_EQ(queue.size(), 1);
    EXPECT_EQ(queue.first().first, 0);

    s.setLastSynthesizedWAV(run + QStringLiteral("/voice0.wav"));
    EXPECT_TRUE(s.playBaseMixIfTrackVoice(run + QStringLiteral("/voice0.wav")));
    EXPECT_EQ(s.lastSynthesizedWAV(), run + QStringLiteral("/mix.wav"));
    EXPECT_FALSE(s.playBaseMixIfTrackVoice(scratch(QStringLiteral("other.wav"))));

    s.clearTrackVoices();
    EXPECT_TRUE(s.trackVoiceWAVs().isEmpty());
    drain();
    EXPECT_FALSE(s.hasPendingVoiceRemix());
}

} // namespace
} // namespace orvel
