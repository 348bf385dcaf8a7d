#include "app/app_state.h"

#include "app/autosave/auto_save_manager.h"
#include "app/background_task.h"
#include "audio/metronome.h"
#include "audio/midi_input_manager.h"
#include "audio/midi_preview_player.h"
#include "audio/wav_player.h"
#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "base/staging_folders.h"
#include "base/text_format.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace orvel {

AppState::AppState(AppStateEnvironment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    if (!m_env.now)
        m_env.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!m_env.schedule)
        m_env.schedule = AppStateEnvironment::standard().schedule;
    m_env.fillMissingReads();
    // Work files staged anywhere are listed in this state's support folder,
    // where the next start's clean-up reads them.
    StagingFolders::setListFile(
        m_env.supportFolder.isEmpty()
            ? QString()
            : QDir(m_env.supportFolder).filePath(QLatin1String(StagingFolders::kListName)));

    auto step = [this](const char *name) {
        if (m_env.traceStep)
            m_env.traceStep(name);
    };

    // 1. The owned objects, in field order.
    step("objects");
    VoiceColorStore &colors = m_env.voiceColors ? *m_env.voiceColors : VoiceColorStore::shared();
    m_pianoRollVM = std::make_unique<PianoRollViewModel>(m_env.defaults, colors);
    m_env.fillMissingDevices();
    m_midiPlayer = m_env.makeMIDIPreviewPlayer();
    m_midiPlayer->restoreInstrument(m_env.defaults);
    m_wavPlayer = m_env.makeWAVPlayer();
    AutoSaveManager::Environment autoSaveEnv;
    autoSaveEnv.supportFolder = m_env.supportFolder;
    autoSaveEnv.now = m_env.now;
    autoSaveEnv.moveToTrash = m_env.moveToTrash;
    autoSaveEnv.listFolder = m_env.listFolder;
    m_autoSave = std::make_unique<AutoSaveManager>(std::move(autoSaveEnv));
    m_songSaver = std::make_unique<SongSaver>();
    m_midiInput = m_env.makeMIDIInputManager();
    m_metronome = m_env.makeMetronome();

    // 2. The synthesis settings.
    step("config");
    loadConfig();

    const QPointer<AppState> self(this);
    // 3. Starting a take stops the score preview ...
    step("take stops preview");
    m_wavPlayer->onWillPlay = [self] {
        if (self && self->m_midiPlayer->isPlaying())
            self->m_midiPlayer->stop();
    };
    // 4. ... while starting the preview only pauses the take where it is.
    step("preview pauses take");
    m_midiPlayer->onWillPlay = [self] {
        if (self && self->m_wavPlayer->isPlaying())
            self->m_wavPlayer->pause();
    };
    // 5. A track mix change is heard at once in the preview and, a moment
    //    later, in a live remix of the sung voices.
    step("mix change remixes");
    m_pianoRollVM->onTrackMixChanged = [self] {
        if (!self)
            return;
        self->m_midiPlayer->applyMix(self->m_pianoRollVM->document());
        self->scheduleVoiceRemix(kTrackMixRemixDelaySeconds);
    };
    // 6. A duplicated track sings with its source's voice until sung again.
    step("duplicate keeps voice");
    m_pianoRollVM->onTrackDuplicated = [self](QUuid source, QUuid copy) {
        if (!self || self->m_trackVoiceWAVs.isEmpty() || !self->m_trackVoiceWAVs.contains(source))
            return;
        self->m_trackVoiceWAVs.insert(copy, self->m_trackVoiceWAVs.value(source));
        self->m_trackVoiceLeadIns.insert(copy, self->m_trackVoiceLeadIns.value(source));
        self->refreshTracksNeedingSynthesis();
    };

    // 7. Recent files, then takes.
    step("recent files");
    loadRecentFiles();
    step("takes");
    loadTakeHistory();
    // A take that does not read says why in the interface language.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &AppState::resayUnreadableTake);

    // 8. The NEUTRINO folder for this run.
    step("neutrino folder");
    if (const std::optional<QString> chosen =
            resolveNeutrinoDirectory(m_config.neutrinoDirectory)) {
        if (m_config.neutrinoDirectory != *chosen)
            editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = *chosen; });
        setBundledSetupDone(true);
    }

    // 9. Voices. The folder's permissions are repaired only when the user
    //    asks (the settings' repair card), never silently at start-up.
    step("voices");
    loadCharacters();

    // 10.-12. Autosave: the song it saves, its timer, the start-up purge and
    //         the recovery offer.
    step("autosave song");
    m_autoSave->documentProvider = [self]() -> std::optional<AutoSaveManager::DocumentState> {
        if (!self)
            return std::nullopt;
        return AutoSaveManager::DocumentState{self->m_pianoRollVM->document(),
                                              self->m_pianoRollVM->isDirty()};
    };
    step("autosave timer");
    m_autoSave->restartTimer();
    step("purge");
    m_autoSave->purgeSessions(kRecoveryDays);
    step("recovery list");
    startRecoveryJudgement();

    // 13. MIDI input.
    step("midi input");
    m_midiInput->onNoteOn = [self](int pitch, int velocity) {
        if (self)
            self->handleMIDINoteOn(pitch, velocity);
    };
    m_midiInput->onNoteOff = [self](int pitch) {
        if (self)
            self->handleMIDINoteOff(pitch);
    };

    // 14. Score playback drives the click, and has what it would play of
    //     the song, and the click's sound, made before the play key asks
    //     for them.
    step("metronome");
    m_midiPlayer->metronome = m_metronome.get();
    connect(m_pianoRollVM.get(), &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property p) {
                if (p == PianoRollViewModel::Property::document) {
                    m_midiPlayer->prepare(m_pianoRollVM->document());
                    m_metronome->prepare();
                }
            });
    m_midiPlayer->prepare(m_pianoRollVM->document());
    m_metronome->prepare();

    // 15. Clean-up at quit. An edit after the quit snapshot needs another.
    step("quit hook");
    connect(m_pianoRollVM.get(), &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property p) {
                if (p == PianoRollViewModel::Property::document ||
                    p == PianoRollViewModel::Property::isDirty)
                    m_quitSnapshotSettled = false;
                if (p == PianoRollViewModel::Property::editedPitchCurve ||
                    p == PianoRollViewModel::Property::phonemes)
                    m_unsungEditsGivenUp = false;
            });
    if (m_env.observeTermination && QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &AppState::applicationWillTerminate);

    // Open and save panels start beside the song: its song file, else the
    // file it was read from or last exported to.
    FilePanelFolder::shared().setSongFile([self]() -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        if (self->m_projectFilePath)
            return self->m_projectFilePath;
        return self->m_pianoRollVM->filePath();
    });
}

AppState::~AppState()
{
    // A save under way still tells the editor and the model it is done.
    m_songSaver->finish();
    m_recoveryStop->store(true);
    if (m_stallTimer)
        m_stallTimer->stop();
    // The editing model's callbacks point back here.
    m_pianoRollVM->onTrackMixChanged = nullptr;
    m_pianoRollVM->onTrackDuplicated = nullptr;
    m_midiPlayer->metronome = nullptr;
}

QDateTime AppState::now() const
{
    return m_env.now();
}

void AppState::later(int milliseconds, std::function<void()> work)
{
    const QPointer<AppState> self(this);
    m_env.schedule(milliseconds, [self, work = std::move(work)] {
        if (self)
            work();
    });
}

void AppState::announce(Property property, const std::function<void()> &change)
{
    Q_EMIT propertyAboutToChange(property);
    change();
    Q_EMIT propertyChanged(property);
}

void AppState::handleOpenURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    announce(Property::pendingOpenURLs, [&] { m_pendingOpenURLs.append(url); });
}

// --- Synthesis progress and the stall watchdog -------------------------------------

void AppState::setIsSynthesizing(bool value)
{
    if (m_isSynthesizing == value)
        return;
    announce(Property::isSynthesizing, [&] { m_isSynthesizing = value; });
    if (value)
        startStallWatchdog();
    else
        stopStallWatchdog();
}

void AppState::startStallWatchdog()
{
    setSynthesisLastProgressAt(now());
    setSynthesisStalledMessage(std::nullopt);
    if (!m_stallTimer) {
        // Owned by the state, so it never outlives it; a coarse timer would
        // drift by up to 5 % of the period.
        m_stallTimer = new QTimer(this);
        m_stallTimer->setTimerType(Qt::PreciseTimer);
        m_stallTimer->setInterval(kStallCheckMilliseconds);
        connect(m_stallTimer, &QTimer::timeout, this, [this] { checkSynthesisStall(now()); });
    }
    m_stallTimer->start();
}

void AppState::stopStallWatchdog()
{
    if (m_stallTimer)
        m_stallTimer->stop();
    setSynthesisLastProgressAt(std::nullopt);
    setSynthesisStalledMessage(std::nullopt);
    setCancelSynthesis(nullptr);
}

bool AppState::isStallWatchdogRunning() const
{
    return m_stallTimer && m_stallTimer->isActive();
}

void AppState::setSynthesisProgress(double value)
{
    if (m_synthesisProgress == value)
        return;
    announce(Property::synthesisProgress, [&] { m_synthesisProgress = value; });
    setSynthesisLastProgressAt(now());
    setSynthesisStalledMessage(std::nullopt);
}

void AppState::setCancelSynthesis(std::function<void()> cancel)
{
    announce(Property::cancelSynthesis, [&] { m_cancelSynthesis = std::move(cancel); });
}

void AppState::setSynthesisLog(const QStringList &lines)
{
    BoundedSynthesisLog bounded(lines);
    if (bounded.lines() == m_synthesisLog.lines())
        return;
    m_synthesisLogUnannounced = false;
    announce(Property::synthesisLog, [&] { m_synthesisLog = std::move(bounded); });
}

void AppState::appendSynthesisLog(const QString &line)
{
    // Each announcement reaches every view of the state: once per turn, not
    // once per line of a NEUTRINO that prints millions.
    if (m_synthesisLogTurnOpen) {
        m_synthesisLog.append(line);
        m_synthesisLogUnannounced = true;
        return;
    }
    announce(Property::synthesisLog, [&] { m_synthesisLog.append(line); });
    m_synthesisLogTurnOpen = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_synthesisLogTurnOpen = false;
            if (std::exchange(m_synthesisLogUnannounced, false))
                announce(Property::synthesisLog, [] {});
        },
        Qt::QueuedConnection);
}

QString AppState::stallMessage()
{
    // The threshold, not the measured time: the text stays the same while
    // the warning is up, so it is announced once.
    return AppLanguage::shared().localizedFormat(
        QStringLiteral(
            "合成が %d 秒ほど進んでいません。別のウインドウで合成を実行していないかご確認"
            "ください。中止する場合は「キャンセル」を押してください。"),
        {FormatArg(static_cast<int>(kStallThresholdSeconds))});
}

void AppState::checkSynthesisStall(const QDateTime &at)
{
    if (!m_isSynthesizing || !m_synthesisLastProgressAt) {
        setSynthesisStalledMessage(std::nullopt);
        return;
    }
    const double elapsed = static_cast<double>(m_synthesisLastProgressAt->msecsTo(at)) / 1000.0;
    if (elapsed >= kStallThresholdSeconds)
        setSynthesisStalledMessage(stallMessage());
}

} // namespace orvel
