#pragma once

#include "model/music_document.h"
#include "synthesis/mix_placement.h"
#include "synthesis/neutrino_config.h"
#include "synthesis/wav_mixer.h"

#include <QFutureWatcher>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class NEUTRINOEngine;

// Sings a song of several sung tracks: NEUTRINO sings one voice part per run,
// so each track is written as a single-track score into a folder of its own,
// sung with its own voice, one track after another, and the takes are then
// mixed into "mix.wav" in the base folder with the track gain rule and the
// tracks' pans, each take placed by its lead-in (MixPlacement) so that every
// track sounds at its notes' time. Make one per synthesis and keep it alive until its completion
// has been called; destroying it earlier silences every later callback.
//
// A cancel (cancel(), beside the engine's own for the track being sung)
// sings no further track and mixes nothing: a mix on its way is stopped and
// never put in place, and the synthesis ends as stopped.
class MultiTrackSynthesizer : public QObject {
    Q_OBJECT
  public:
    // One sung track's share of the synthesis.
    struct TrackPlan {
        int64_t trackIndex = 0; // in the song's track list
        QString trackName;      // as the song has it, for messages
        QString characterName;  // the voice
        QString outputDir;      // the track's own folder
        QString xmlPath;        // outputDir + "/score.musicxml"
        QString wavPath;        // outputDir + "/output.wav"
        float volume = 1.0f;    // at planning time, for the record (the mix uses mixVolume)
        float pan = 0.0f;       // at planning time (MixLevels::pan); the mix uses it
        double leadInSec = 0.0; // the rest NEUTRINO sings before this track's score
    };

    // Planning writes every track's folder and score before anything is sung;
    // a track whose folder or score cannot be written fails there, with the
    // reason, instead of reaching NEUTRINO without its score.
    struct Planning {
        QList<TrackPlan> plans;
        struct Failure {
            TrackPlan plan;
            QString reason; // localised
        };
        std::optional<Failure> failure;
    };

    // A sung track whose take the mix left out.
    struct DroppedTrack {
        int64_t trackIndex = 0;
        QString trackName;
        QString wavPath;
        QString reason; // localised
    };

    struct Result {
        bool success = false;
        std::optional<QString> mixPath;
        QStringList trackWAVPaths; // plan order; on failure only the tracks sung before it
        QList<double> trackLeadIns; // seconds, alongside trackWAVPaths
        QList<QUuid> trackIDs;     // plan order; empty on failure
        double mixLeadInSec = 0.0; // seconds of the mix before the song's tick 0
        float scale = 1.0f;        // what the mixer applied
        // Takes the mix could not include (also listed in the log). A
        // successful mix with dropped tracks is not the whole song.
        QList<DroppedTrack> droppedTracks;
        // Every track was sung with the setting that makes no WAV
        // (--skip-wav): their curves and timings are there, and nothing was
        // mixed. Not a success: there is no take.
        bool madeNoWAV = false;
        // Cancelled: no later track was sung and no mix was put in place.
        bool stopped = false;

        bool isComplete() const { return success && droppedTracks.isEmpty(); }
    };

    using TrackProgressHandler = std::function<void(qsizetype step, qsizetype count,
                                                    const QString &name, const QString &status)>;
    using PercentageHandler = std::function<void(double percentage)>;
    using LogHandler = std::function<void(const QString &line)>;
    using DoneHandler = std::function<void(const Result &result)>;

    explicit MultiTrackSynthesizer(QObject *parent = nullptr);
    // A mix on its way is stopped, and waited for, so that nothing writes
    // into the run's folder after this.
    ~MultiTrackSynthesizer() override;

    // The track's linear gain in a mix: 0 outside the track list, when muted,
    // or when another unmuted track is soloed and this one is not; otherwise
    // its volume held to 0...1.5 (MixLevels::trackVolume).
    static float mixVolume(const MusicDocument &song, qsizetype trackIndex);

    // "track" + position from 1 + "_" + the name with every "/" and blank as
    // "_", without control and direction characters (FileNameFit::visible),
    // cut between characters so that the whole fits one file name.
    static QString folderName(qsizetype position, const QString &trackName);

    // The single-track song a plan sings: only that track, titled
    // song title + "_" + track name, everything else unchanged.
    static MusicDocument trackSong(const MusicDocument &song, qsizetype trackIndex);

    // Plans the sung tracks (voicedTrackIndices(includeMuted)) and writes
    // their folders and scores under baseFolder.
    static Planning makePlans(const MusicDocument &song, const QString &baseFolder,
                              bool includeMuted);

    // The overall percentage while plan `step` of `count` reports
    // `trackPercentage`: never 100 before the mix is done.
    static double overallPercentage(qsizetype step, qsizetype count, double trackPercentage);

    // Runs the whole synthesis; callbacks and the completion arrive on the
    // calling (main) thread.
    void synthesizeAll(const MusicDocument &song, const NEUTRINOConfig &config,
                       const QString &baseFolder, NEUTRINOEngine &engine, bool includeMuted,
                       TrackProgressHandler onTrackProgress, PercentageHandler onPercentage,
                       LogHandler onLog, DoneHandler onDone);

    bool isRunning() const { return m_running; }
    // Stops the synthesis at its next step, which the completion then
    // reports as stopped; the process of the track being sung is the
    // caller's to cancel, through the engine.
    void cancel();

  private:
    void singPlan(qsizetype k);
    void finishWithoutWAV();
    void mixTakes();
    void finishMix(const WAVMixResult &mix);
    void finishStopped(qsizetype sung);
    // What the first `sung` plans leave: their takes' paths and lead-ins,
    // and their tracks' IDs when `withIDs`.
    Result sungResult(qsizetype sung, bool withIDs) const;
    void finish(Result result);

    MusicDocument m_song;
    NEUTRINOConfig m_config;
    QString m_baseFolder;
    QPointer<NEUTRINOEngine> m_engine;
    QList<TrackPlan> m_plans;
    TrackProgressHandler m_onTrackProgress;
    PercentageHandler m_onPercentage;
    LogHandler m_onLog;
    DoneHandler m_onDone;
    QFutureWatcher<WAVMixResult> m_mixWatcher;
    MixPlacement m_placement;
    // Of the mix being made: the plans whose takes did not read, with why,
    // and the plans mixed, in the order the mixer was given them.
    QMap<qsizetype, QString> m_unreadTakes;
    QList<qsizetype> m_mixedPlans;
    std::shared_ptr<WAVMixStop> m_mixStop = std::make_shared<WAVMixStop>();
    bool m_running = false;
    bool m_cancelled = false;
};

} // namespace orvel
