/*
 * Builds the bash scripts that run NEUTRINO, starts them through a shell runner and passes log
 * lines, progress and the outcome to the caller's handlers. A full synthesis and a re-synthesis
 * take the same path: the model names are checked, the script is written to a temporary file, and
 * startScript runs it and removes it at the end. Only one run goes at a time, as both entry points
 * refuse while the runner is busy. Progress is rationed by an allowance that permits a short burst
 * and then about one update per interval; the allowance, its timer and the waiting update are
 * shared state, reset before each run.
 */
#include "synthesis/neutrino_engine.h"

#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/private_temp_folder.h"
#include "validation/voice_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// The text is not escaped, so it must be free of double quotes, dollar signs, backticks and
// backslashes.
QString echoLine(const QString &text) { return QStringLiteral("echo \"") + text + QLatin1Char('"'); }

// A command spread over several lines: every line but the last ends with
// " \", every line but the first is indented by four blanks.
QStringList continued(const QStringList &items)
{
    // The items a, b and c become "a \", "    b \" and "    c". The backslash has to be the last
    // character of its line, or the shell would end the command there.
    QStringList lines;
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString line = (i == 0 ? QString() : QStringLiteral("    ")) + items[i];
        if (i + 1 < items.size())
            line += QStringLiteral(" \\");
        lines << line;
    }
    return lines;
}

// The folder is quoted singly and the old value doubly, so blanks in either survive. With /opt/lib
// as the old value the result is the bin folder, a colon and /opt/lib.
QString libraryPathLine(const QString &bin)
{
    // The old value follows only when there is one: an empty element would
    // make the loader search the working folder.
    return QStringLiteral("export LD_LIBRARY_PATH=") + NEUTRINOEngine::shellQuoted(bin) +
           QStringLiteral("\"${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}\"");
}

QString voiceFolder(const NEUTRINOConfig &config)
{
    // The name becomes part of a path unchecked here; the make functions call modelProblem first.
    return config.neutrinoDirectory + QStringLiteral("/model/") + config.selectedCharacterName +
           QLatin1Char('/');
}

QStringList neutrinoCommand(const NEUTRINOConfig &config, const QString &out,
                            const QStringList &middle, const QString &options)
{
    const QString bin = config.neutrinoDirectory + QStringLiteral("/bin");
    const auto q = &NEUTRINOEngine::shellQuoted;
    // The first items are positional, so their order matters. Both kinds of script name the same
    // files in the output folder, which is how a re-synthesis meets the timing and f0 of an
    // earlier run.
    QStringList items{q(NEUTRINOEngine::findExecutable(QStringLiteral("neutrino"), bin)),
                      q(out + QStringLiteral("/full.lab")),
                      q(out + QStringLiteral("/timing.lab")),
                      q(out + QStringLiteral("/output.f0")),
                      q(out + QStringLiteral("/output.melspec")),
                      q(out + QStringLiteral("/output.wav")),
                      q(voiceFolder(config)),
                      QStringLiteral("-n ") + QString::number(config.numThreads)};
    // The options may be an empty text. That leaves a line of blanks and a backslash, which the
    // shell simply joins to the next.
    items << middle << options << QStringLiteral("-t");
    return continued(items);
}

// Voice and support model become paths inside the NEUTRINO folder only when
// they name a folder that is really there.
QString modelProblem(const NEUTRINOConfig &config)
{
    // The main voice is required, so an empty name is checked like any other, while an empty
    // support model means none is used and skips the check.
    if (!NEUTRINOEngine::isListedModelFolder(config.neutrinoDirectory,
                                             config.selectedCharacterName))
        return localizedFormat(QStringLiteral("音声モデル「%@」が NEUTRINO の model フォルダに見つかりません"),
                               config.selectedCharacterName);
    if (!config.supportModel.isEmpty() &&
        !NEUTRINOEngine::isListedModelFolder(config.neutrinoDirectory, config.supportModel))
        return localizedFormat(QStringLiteral("音声モデル「%@」が NEUTRINO の model フォルダに見つかりません"),
                               config.supportModel);
    // An empty text means no problem was found; callers test for just that.
    return {};
}

NEUTRINOEngine::ScriptFile writeScript(const QString &prefix, const QString &text)
{
    // The result holds either a path or an error text, never both, and the caller tells success
    // from failure by it.
    const QString path = PrivateTempFolder::newFilePath(prefix, QStringLiteral(".sh"));
    if (path.isEmpty())
        return {QString(), AppLanguage::shared().localized(
                               QStringLiteral("一時フォルダを作成できませんでした"))};
    QString error;
    if (!writeFileAtomically(path, text.toUtf8(), &error))
        return {QString(), error};
    // Read, write and execute for the owner, read and execute for everyone else (0755). It is set
    // after the write, since the file has to exist by then.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    if (!QFile::setPermissions(path, mode))
        return {QString(), AppLanguage::shared().localized(
                               QStringLiteral("スクリプトに実行権限を設定できませんでした"))};
    return {path, QString()};
}

} // namespace

NEUTRINOEngine::NEUTRINOEngine(QObject *parent) : QObject(parent)
{
    // Single shot, because the timer is started anew for each update that has to wait.
    m_progressTimer.setSingleShot(true);
    // A coarse timer may fire a little early, and progress would come more
    // often than its interval.
    m_progressTimer.setTimerType(Qt::PreciseTimer);
    // An elapsed timer must be started before restart() can give a meaningful time.
    m_sinceAllowance.start();
    connect(&m_progressTimer, &QTimer::timeout, this, &NEUTRINOEngine::deliverPendingProgress);
}

QString NEUTRINOEngine::findExecutable(const QString &name, const QString &binFolder)
{
    const QString prefix = binFolder + QLatin1Char('/');
    // The exact name wins, then all lower case, then all upper case: musicXMLtoLabel,
    // musicxmltolabel, MUSICXMLTOLABEL.
    for (const QString &candidate : {name, name.toLower(), name.toUpper()})
        if (QFileInfo::exists(prefix + candidate))
            return prefix + candidate;
    // Other mixtures of case need the folder listing. It is unsorted, so among several matches the
    // first one listed is taken.
    const QStringList entries =
        QDir(binFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return prefix + entry;
    // The result is never empty: without a match the plain path goes into the script, and the run
    // fails at that command.
    return prefix + name;
}

QString NEUTRINOEngine::shellQuoted(const QString &path)
{
    QString quoted = path;
    // Inside single quotes the shell expands nothing, but a single quote cannot stand there. So
    // each one closes the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString NEUTRINOEngine::neutrinoOptions(const NEUTRINOConfig &c)
{
    // Options appear only where a setting asks for them, so a default config gives an empty text.
    // The result goes into the script as it stands, which is why the support model's path is
    // quoted here.
    QStringList items;
    if (c.transposeKey != 0)
        items << QStringLiteral("-f ") + QString::number(c.transposeKey);
    if (!c.supportModel.isEmpty())
        items << QStringLiteral("-S ") +
                     shellQuoted(c.neutrinoDirectory + QStringLiteral("/model/") + c.supportModel +
                                 QLatin1Char('/'));
    // The best-GPU choice counts only while the GPU is on, and then replaces the id. With it off,
    // GPU 0 still gives an explicit "-g 0".
    if (c.useGpu)
        items << (c.useBestGpu ? QStringLiteral("-m") : QStringLiteral("-g ") + QString::number(c.gpuId));
    if (c.singlePhraseMode)
        items << QStringLiteral("-p ") + QString::number(c.singlePhraseNumber);
    if (c.skipTiming)
        items << QStringLiteral("--skip-timing");
    if (c.skipF0)
        items << QStringLiteral("--skip-f0");
    if (c.skipMelspec)
        items << QStringLiteral("--skip-melspec");
    if (c.skipWav)
        items << QStringLiteral("--skip-wav");
    return items.join(QLatin1Char(' '));
}

bool NEUTRINOEngine::isListedModelFolder(const QString &neutrinoDirectory, const QString &name)
{
    return VoiceFolder::isListedModelFolder(neutrinoDirectory, name);
}

QString NEUTRINOEngine::runScriptText(const NEUTRINOConfig &config, const QString &musicXMLPath,
                                      const QString &out)
{
    const QString bin = config.neutrinoDirectory + QStringLiteral("/bin");
    // Because of "set -e" a failing label conversion ends the script before neutrino starts, and
    // its non-zero status reaches the done handler as a failure. The library path and the output
    // folder come first because the commands after them depend on both.
    QStringList lines{
        QStringLiteral("#!/bin/bash"),
        QStringLiteral("set -e"),
        QString(),
        QStringLiteral("# NEUTRINO 同梱の共有ライブラリを読み込めるようにする"),
        libraryPathLine(bin),
        QString(),
        QStringLiteral("# 必要なサブディレクトリ"),
        QStringLiteral("mkdir -p ") + shellQuoted(out),
        QString(),
        echoLine(QStringLiteral("0% 合成開始...")),
        QString(),
        QStringLiteral("# ── ① MusicXML → ラベル（full + mono / timing）─────────────"),
        echoLine(QStringLiteral("5% MusicXMLtoLabel 変換中...")),
    };
    // The full.lab written here is the first file the neutrino command below takes, so the two
    // paths must stay the same.
    lines << continued({shellQuoted(findExecutable(QStringLiteral("musicXMLtoLabel"), bin)),
                        shellQuoted(musicXMLPath), shellQuoted(out + QStringLiteral("/full.lab")),
                        shellQuoted(out + QStringLiteral("/mono.lab"))});
    lines << QString() << echoLine(QStringLiteral("20% ラベル変換完了")) << QString()
          << QStringLiteral("# ── ② NEUTRINO ニューラル推論 + 内蔵ボコーダー → WAV 直接生成 ──")
          << QStringLiteral("# オプション仕様（./bin/neutrino --help 準拠）")
          << QStringLiteral("#   -n i        : parallel threads")
          << QStringLiteral("#   -f i        : transpose (key)")
          << QStringLiteral("#   -S name     : support model dir")
          << QStringLiteral("#   -g i / -m   : GPU 指定")
          << QStringLiteral("#   -p i        : single phrase prediction")
          << QStringLiteral("#   -i filename : フレーズ情報トレース（後で UI から読む）")
          << echoLine(QStringLiteral("25% ニューラル推論開始..."));
    lines << neutrinoCommand(config, out,
                             {QStringLiteral("-i ") + shellQuoted(out + QStringLiteral("/phrase_trace.txt"))},
                             neutrinoOptions(config));
    lines << QString() << echoLine(QStringLiteral("100% 合成完了"));
    return lines.join(QLatin1Char('\n'));
}

QString NEUTRINOEngine::revocodeScriptText(const NEUTRINOConfig &config, const QString &out,
                                           bool skipF0)
{
    const QString skip = skipF0 ? QStringLiteral("--skip-timing --skip-f0")
                                : QStringLiteral("--skip-timing");
    // The skip settings belong to a full run. They are cleared in a copy so that the skipF0
    // argument alone decides what is left out here, and no skip flag appears twice.
    NEUTRINOConfig withoutSkips = config;
    withoutSkips.skipTiming = withoutSkips.skipF0 = false;
    withoutSkips.skipMelspec = withoutSkips.skipWav = false;
    QStringList lines{
        QStringLiteral("#!/bin/bash"),
        QStringLiteral("set -e"),
        libraryPathLine(config.neutrinoDirectory + QStringLiteral("/bin")),
        QString(),
        echoLine(QStringLiteral("0% 編集された f0 / timing を元に再合成...")),
        echoLine(QStringLiteral("10% neutrino 起動中（") + skip + QStringLiteral("）...")),
        QString(),
    };
    // The original config serves for the folder, voice and thread count, which the copy does not
    // change; only the options come from the copy. No labels are made, so the output folder must
    // already hold the files of an earlier run.
    lines << neutrinoCommand(config, out, {skip}, neutrinoOptions(withoutSkips));
    lines << QString() << echoLine(QStringLiteral("100% 再合成完了"));
    return lines.join(QLatin1Char('\n'));
}

NEUTRINOEngine::ScriptFile NEUTRINOEngine::makeRunScript(const NEUTRINOConfig &config,
                                                         const QString &musicXMLPath,
                                                         const QString &outputDir)
{
    // Checked before anything is written, so an unknown model leaves no temporary file behind.
    if (const QString problem = modelProblem(config); !problem.isEmpty())
        return {QString(), problem};
    return writeScript(QStringLiteral("rk_run_"), runScriptText(config, musicXMLPath, outputDir));
}

NEUTRINOEngine::ScriptFile NEUTRINOEngine::makeRevocodeScript(const NEUTRINOConfig &config,
                                                              const QString &outputDir, bool skipF0)
{
    if (const QString problem = modelProblem(config); !problem.isEmpty())
        return {QString(), problem};
    return writeScript(QStringLiteral("rk_revocode_"), revocodeScriptText(config, outputDir, skipF0));
}

void NEUTRINOEngine::synthesizeAsync(const NEUTRINOConfig &config, const QString &musicXMLPath,
                                     const QString &outputDir, ProgressHandler onProgress,
                                     LogHandler onLog, DoneHandler onDone)
{
    // The refusal comes before the reset below, so the running job keeps its progress state. The
    // handlers are called before this function returns.
    if (m_shell.isRunning()) {
        onLog(AppLanguage::shared().localized(
            QStringLiteral("⚠ 既に合成プロセスが走っています。完了を待つかキャンセルしてください。")));
        onDone(false);
        return;
    }
    // Cleared before the start, so an update left from the last run cannot reach the new one, and
    // the new run begins with a full allowance.
    resetProgress();
    startScript(makeRunScript(config, musicXMLPath, outputDir), config,
                QStringLiteral("⚠ 合成開始失敗: "), std::move(onProgress), std::move(onLog),
                std::move(onDone));
}

void NEUTRINOEngine::revocodeAsync(const NEUTRINOConfig &config, const QString &outputDir,
                                   bool skipF0, ProgressHandler onProgress, LogHandler onLog,
                                   DoneHandler onDone)
{
    // Both kinds of run share one runner, so a synthesis blocks a re-synthesis and the other way
    // round.
    if (m_shell.isRunning()) {
        onLog(AppLanguage::shared().localized(
            QStringLiteral("⚠ 既に処理中です。完了を待つかキャンセルしてください。")));
        onDone(false);
        return;
    }
    resetProgress();
    startScript(makeRevocodeScript(config, outputDir, skipF0), config,
                QStringLiteral("⚠ ボコーダ起動失敗: "), std::move(onProgress), std::move(onLog),
                std::move(onDone));
}

NEUTRINOEngine::~NEUTRINOEngine()
{
    // The runner goes after this and ends the runs still going without a
    // word to their handlers, which would have removed their scripts.
    for (const QString &script : std::as_const(m_liveScripts))
        QFile::remove(script);
}

void NEUTRINOEngine::startScript(const ScriptFile &script, const NEUTRINOConfig &config,
                                 const QString &failurePrefix, ProgressHandler onProgress,
                                 LogHandler onLog, DoneHandler onDone)
{
    // A script that could not be made is reported like a failed run: one log line with the reason,
    // then done with false.
    if (!script.ok()) {
        onLog(failurePrefix + script.error);
        onDone(false);
        return;
    }
    // The callbacks may outlive the engine. The pointer becomes null when the engine is destroyed,
    // and they check it before touching a member.
    QPointer<NEUTRINOEngine> self(this);
    // Shared, because an update that has to wait keeps the handler until the timer delivers it.
    const auto progress = std::make_shared<ProgressHandler>(std::move(onProgress));
    auto forwardOutputLine = [self, onLog, progress](const QString &line) {
        if (!self)
            return;
        onLog(line);
        if (const auto info = self->m_progressParser.parse(line))
            self->offerProgress(*info, progress);
    };
    const QString scriptPath = script.path;
    // Listed before the run starts, so the destructor can remove the script of a run cut short.
    m_liveScripts.append(scriptPath);
    auto finishScriptRun = [self, scriptPath, failurePrefix, onLog, onDone](int status,
                                                                           const QString &launchError) {
        // Needs only the captured path, so the script is removed even when the engine is gone.
        QFile::remove(scriptPath);
        if (self) {
            self->m_liveScripts.removeOne(scriptPath);
            // Sends a waiting update at once and stops the timer, so the last percentage arrives
            // before the done handler is called.
            self->deliverPendingProgress();
        }
        if (status == ShellRunner::kLaunchFailed)
            onLog(failurePrefix + launchError);
        // Only exit status 0 counts as success; a launch failure or any other status reports
        // false.
        onDone(status == 0);
    };
    m_shell.run(scriptPath, config.neutrinoDirectory, forwardOutputLine, finishScriptRun);
}

void NEUTRINOEngine::resetProgress()
{
    // A fresh parser, so nothing read from the last run's output affects this one.
    m_progressParser = ProgressParser();
    m_progressTimer.stop();
    m_progressAllowance = kProgressBurst;
    m_sinceAllowance.start();
    m_pendingProgress.reset();
    m_pendingProgressHandler.reset();
}

void NEUTRINOEngine::refillProgressAllowance()
{
    // restart() returns the time since the last refill and begins a new count, so no moment is
    // credited twice. Half an interval adds 0.5.
    const double intervals = static_cast<double>(m_sinceAllowance.restart()) / kProgressIntervalMs;
    // The cap keeps a long silence from saving up more than one burst.
    m_progressAllowance = std::min<double>(kProgressBurst, m_progressAllowance + intervals);
}

void NEUTRINOEngine::offerProgress(const ProgressInfo &info,
                                   const std::shared_ptr<ProgressHandler> &handler)
{
    // The newest update replaces a waiting one, so a flood of output lines leads to few calls and
    // the handler still gets the latest value.
    m_pendingProgress = info;
    m_pendingProgressHandler = handler;
    // The timer already running will deliver what was just stored.
    if (m_progressTimer.isActive())
        return;
    refillProgressAllowance();
    // With an allowance of 0.25 the wait is 0.75 of an interval. Rounding up keeps the timer from
    // firing before a whole unit has built up.
    if (m_progressAllowance >= 1.0)
        deliverPendingProgress();
    else
        m_progressTimer.start(
            static_cast<int>(std::ceil((1.0 - m_progressAllowance) * kProgressIntervalMs)));
}

void NEUTRINOEngine::deliverPendingProgress()
{
    m_progressTimer.stop();
    // Nothing waits, so no allowance is spent; the end of a run often comes this way.
    if (!m_pendingProgress)
        return;
    refillProgressAllowance();
    // One delivery costs one unit. The end of a run may deliver with less than a whole unit left,
    // so the value is held at 0.
    m_progressAllowance = std::max(0.0, m_progressAllowance - 1.0);
    // The waiting slot is emptied before the handler is called, so a handler that leads back here
    // does not get the same update twice.
    const ProgressInfo info = *std::exchange(m_pendingProgress, std::nullopt);
    const std::shared_ptr<ProgressHandler> handler =
        std::exchange(m_pendingProgressHandler, nullptr);
    // Both the pointer and the function in it are tested, so a caller may leave the progress
    // handler empty.
    if (handler && *handler)
        (*handler)(info.percentage, info.stage, info.eta);
}

} // namespace orvel
