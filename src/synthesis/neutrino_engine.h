#pragma once

#include "synthesis/neutrino_config.h"
#include "synthesis/progress_parser.h"
#include "synthesis/shell_runner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Makes NEUTRINO sing: writes a bash script that converts a MusicXML score to
// labels with `musicXMLtoLabel` and synthesises them with `neutrino` (or, for
// a re-synthesis after an edit of the pitch curve or the timing, runs
// `neutrino` alone with its first stages skipped), runs it, forwards every
// console line to the log and to the progress parser, deletes the script when
// the process has ended and reports success, decided by the exit status (a
// cancelled run's is never 0, ShellRunner::cancel).
//
// Progress reaches its handler a few times a second: a run may print a
// progress line per frame, and each report redraws whatever shows it. The
// first kProgressBurst reports of a run come at once, as the line comes;
// after those, one every kProgressIntervalMs, the latest waiting for its
// turn, and the latest always comes before the run's end.
class NEUTRINOEngine : public QObject {
    Q_OBJECT
public:
    using ProgressHandler =
        std::function<void(double percentage, const QString &stage, std::optional<double> eta)>;
    using LogHandler = std::function<void(const QString &line)>;
    using DoneHandler = std::function<void(bool success)>;

    // A written script, or why it could not be written.
    struct ScriptFile {
        QString path;
        QString error; // localised; empty on success
        bool ok() const { return error.isEmpty(); }
    };

    static constexpr int kProgressIntervalMs = 200;
    static constexpr int kProgressBurst = 8;

    explicit NEUTRINOEngine(QObject *parent = nullptr);
    // A run still going is ended with the engine, its script removed.
    ~NEUTRINOEngine() override;

    ShellRunner &shell() { return m_shell; }
    const ProgressParser &progressParser() const { return m_progressParser; }

    // Path of a NEUTRINO program in the bin folder, found with the name as
    // given, in lower case, in upper case, or in any case; the name unchanged
    // when nothing matches (the script then fails at that line).
    static QString findExecutable(const QString &name, const QString &binFolder);

    // A path single-quoted for bash; a quote inside becomes '\''.
    static QString shellQuoted(const QString &path);

    // The options for `neutrino` from the settings, separated by one blank.
    static QString neutrinoOptions(const NEUTRINOConfig &config);

    // Whether a voice or support-model name may become part of a path
    // (VoiceFolder::isListedModelFolder).
    static bool isListedModelFolder(const QString &neutrinoDirectory, const QString &name);

    static QString runScriptText(const NEUTRINOConfig &config, const QString &musicXMLPath,
                                 const QString &outputDir);
    static QString revocodeScriptText(const NEUTRINOConfig &config, const QString &outputDir,
                                      bool skipF0);

    // Write the script into the private temporary folder, mode 0755.
    static ScriptFile makeRunScript(const NEUTRINOConfig &config, const QString &musicXMLPath,
                                    const QString &outputDir);
    static ScriptFile makeRevocodeScript(const NEUTRINOConfig &config, const QString &outputDir,
                                         bool skipF0);

    void synthesizeAsync(const NEUTRINOConfig &config, const QString &musicXMLPath,
                         const QString &outputDir, ProgressHandler onProgress, LogHandler onLog,
                         DoneHandler onDone);
    void revocodeAsync(const NEUTRINOConfig &config, const QString &outputDir, bool skipF0,
                       ProgressHandler onProgress, LogHandler onLog, DoneHandler onDone);

private:
    void startScript(const ScriptFile &script, const NEUTRINOConfig &config,
                     const QString &failurePrefix, ProgressHandler onProgress, LogHandler onLog,
                     DoneHandler onDone);
    void resetProgress();
    void offerProgress(const ProgressInfo &info, const std::shared_ptr<ProgressHandler> &handler);
    void deliverPendingProgress();
    void refillProgressAllowance();

    ShellRunner m_shell;
    ProgressParser m_progressParser;
    QTimer m_progressTimer;
    // Reports a run may still make at once, refilled one per interval up to
    // the burst, as of the clock's last reading.
    double m_progressAllowance = kProgressBurst;
    QElapsedTimer m_sinceAllowance;
    std::optional<ProgressInfo> m_pendingProgress;
    std::shared_ptr<ProgressHandler> m_pendingProgressHandler;
    // The scripts of runs whose end has not been heard yet.
    QStringList m_liveScripts;
};

} // namespace orvel
