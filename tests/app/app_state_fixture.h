#pragma once
// A temporary support folder, user defaults, clock, Trash and event queue of
// the test's own, fake devices, and an application state built over them.
#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/picture_decode_pool.h"
#include "base/staging_folders.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"
#include "fake_audio_devices.h"
#include "validation/voice_range.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <memory>

namespace orvel::testing {

class AppStateFixture : public ::testing::Test {
  protected:
    AppStateFixture() { VoiceRange::resetForTesting(); }
    ~AppStateFixture() override
    {
        // Let background work (mixes, waveform loads, the voices' pictures)
        // deliver its results while the state that asked for them still
        // exists.
        QThreadPool::globalInstance()->waitForDone(30'000);
        PictureDecodePool::shared().waitForDone(30'000);
        QCoreApplication::processEvents();
        state.reset();
        // The state named a staging list in this fixture's support folder:
        // a file a later test of this process stages must not bring the
        // removed folder back.
        StagingFolders::setListFile(QString());
        VoiceRange::resetForTesting();
    }

    QString support() const { return m_dir.filePath(QStringLiteral("support")); }
    QString trash() const { return m_dir.filePath(QStringLiteral("Trash")); }
    QString scratch(const QString &name) const { return m_dir.filePath(name); }
    QString autoSaves() const { return support() + QStringLiteral("/AutoSaves"); }

    // Every file the Trash received, by original name.
    QStringList trashed() const
    {
        QStringList names = QDir(trash()).entryList(QDir::Files, QDir::Name);
        for (QString &name : names)
            name = name.section(QLatin1Char('~'), 1);
        names.sort();
        return names;
    }

    // The user defaults the next state is made over, in place of the test's own file.
    void useDefaults(std::shared_ptr<QSettings> defaults) { m_defaults = std::move(defaults); }

    std::shared_ptr<QSettings> defaults()
    {
        if (!m_defaults)
            m_defaults = std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("Orvel.conf")),
                                                     QSettings::IniFormat);
        return m_defaults;
    }

    bool moveToTrash(const QString &path)
    {
        QDir().mkpath(trash());
        const QString target = QStringLiteral("%1/%2~%3")
                                   .arg(trash())
                                   .arg(++m_trashCount, 4, 10, QLatin1Char('0'))
                                   .arg(QFileInfo(path).fileName());
        return QFile::rename(path, target);
    }

    AutoSaveManager::Environment autoSaveEnvironment()
    {
        AutoSaveManager::Environment env;
        env.supportFolder = support();
        env.now = [this] { return clock; };
        env.moveToTrash = [this](const QString &path) { return moveToTrash(path); };
        return env;
    }

    AppStateEnvironment environment()
    {
        AppStateEnvironment env;
        env.supportFolder = support();
        env.defaults = defaults();
        env.resourcesFolder = resources;
        env.now = [this] { return clock; };
        env.moveToTrash = [this](const QString &path) { return moveToTrash(path); };
        env.schedule = [this](int ms, std::function<void()> work) {
            queue.append({ms, std::move(work)});
        };
        env.makeWAVPlayer = [this] {
            auto p = std::make_unique<FakeWAVPlayer>();
            wav = p.get();
            return p;
        };
        env.makeMIDIPreviewPlayer = [this] {
            auto p = std::make_unique<FakeMIDIPreviewPlayer>();
            midi = p.get();
            return p;
        };
        env.makeMetronome = [this] {
            auto p = std::make_unique<FakeMetronome>();
            metronome = p.get();
            return p;
        };
        env.makeMIDIInputManager = [this] {
            auto p = std::make_unique<FakeMIDIInputManager>();
            input = p.get();
            return p;
        };
        env.voiceColors = &colors;
        env.observeTermination = false;
        env.freeBytes = freeBytes;
        return env;
    }

    // The state, once its start-up judgement of the snapshots is in.
    AppState &makeState()
    {
        state = std::make_unique<AppState>(environment());
        waitForRecoveryJudgement(*state);
        return *state;
    }

    // Processes events until the start's judgement of the snapshots has
    // given its offer, at most 30 s.
    static bool waitForRecoveryJudgement(const AppState &s)
    {
        QElapsedTimer clock;
        clock.start();
        const QFuture<void> judged = s.recoveryJudgement();
        while (!judged.isFinished() && clock.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(judged.isFinished()) << "the recovery judgement did not end";
        return judged.isFinished();
    }

    // Runs every scheduled piece of work, including work scheduled while
    // draining; returns how many ran.
    int drain(int limit = 1000)
    {
        int ran = 0;
        while (!queue.isEmpty() && ran < limit) {
            auto work = queue.takeFirst().second;
            work();
            ++ran;
        }
        return ran;
    }

    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Dates the file's last change `time`, as an earlier save or run would have.
    void setModified(const QString &path, const QDateTime &time)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QTemporaryDir m_dir;
    QDateTime clock{QDate(2026, 3, 5), QTime(14, 7, 9, 42), Qt::UTC};
    QString resources;
    // The free space a live mix is measured against; none: the disk's.
    std::function<std::optional<int64_t>(const QString &folder)> freeBytes;
    QList<QPair<int, std::function<void()>>> queue;
    VoiceColorStore colors{nullptr};
    FakeWAVPlayer *wav = nullptr;
    FakeMIDIPreviewPlayer *midi = nullptr;
    FakeMetronome *metronome = nullptr;
    FakeMIDIInputManager *input = nullptr;
    std::unique_ptr<AppState> state;

  private:
    std::shared_ptr<QSettings> m_defaults;
    int m_trashCount = 0;
};

} // namespace orvel::testing
