#include "synthesis/neutrino_installation_finder.h"

#include "base/app_language.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace orvel {
namespace {

bool exists(const QString &path) { return QFileInfo::exists(path); }

bool hasEither(const QString &bin, const char *a, const char *b)
{
    return exists(bin + QLatin1Char('/') + QLatin1String(a)) ||
           exists(bin + QLatin1Char('/') + QLatin1String(b));
}

// Texts that mean the program could not be loaded: the dynamic loader's
// messages of both platforms NEUTRINO ships for.
const char *const kLoaderFailures[] = {
    "Library not loaded", "image not found", "dyld[", "no such file", "Symbol not found",
    "error while loading shared libraries", "cannot open shared object file", "undefined symbol",
    "version `GLIBC_",
};

// The first kMaxLaunchOutputBytes of what the program prints, cut at a line
// end so that no character is split; the rest is read and thrown away.
struct KeptOutput {
    QByteArray bytes;
    bool full = false;

    void add(const QByteArray &more)
    {
        if (full || more.isEmpty())
            return;
        const qsizetype room = NEUTRINOInstallationFinder::kMaxLaunchOutputBytes - bytes.size();
        if (more.size() <= room) {
            bytes += more;
            return;
        }
        bytes += more.left(more.lastIndexOf('\n', room - 1) + 1);
        full = true;
    }
};

// Waits for the program to end, reading its output as it comes so that the
// pipe never fills and nothing beyond the kept part is stored. False when
// the time ran out first.
bool waitKeepingOutput(QProcess &process, int timeoutMs, KeptOutput &kept)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired())
            return false;
        if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())) &&
            process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            // The program closed its output and runs on.
            process.waitForFinished(static_cast<int>(deadline.remainingTime()));
        }
        kept.add(process.readAll());
    }
    return true;
}

QString absolute(const QString &home, const QString &relative)
{
    return relative.startsWith(QLatin1Char('/')) ? relative : home + QLatin1Char('/') + relative;
}

} // namespace

QStringList NEUTRINOInstallationFinder::homeCandidates()
{
    return {QStringLiteral("Desktop/NEUTRINO"),         QStringLiteral("Downloads/NEUTRINO"),
            QStringLiteral("Documents/NEUTRINO"),       QStringLiteral("Applications/NEUTRINO"),
            QStringLiteral("Music/NEUTRINO"),           QStringLiteral("Desktop/NEUTRINO_v100"),
            QStringLiteral("Desktop/NEUTRINO_v110"),    QStringLiteral("Desktop/NEUTRINO_v120"),
            QStringLiteral("Downloads/NEUTRINO_v100"),  QStringLiteral("Downloads/NEUTRINO_v110"),
            QStringLiteral("Downloads/NEUTRINO_v120"),  QStringLiteral("Downloads/macOS/NEUTRINO"),
            QStringLiteral("Desktop/macOS/NEUTRINO"),   QStringLiteral("Documents/macOS/NEUTRINO"),
            QStringLiteral("Downloads/NEUTRINO/macOS"), QStringLiteral("Desktop/NEUTRINO/macOS")};
}

// Programs installed for every user live under /opt on this platform.
QString NEUTRINOInstallationFinder::systemCandidate() { return QStringLiteral("/opt/NEUTRINO"); }

QStringList NEUTRINOInstallationFinder::scanRoots()
{
    return {QStringLiteral("Downloads"), QStringLiteral("Desktop"), QStringLiteral("Documents"),
            QStringLiteral("Music"), QStringLiteral("Applications")};
}

bool NEUTRINOInstallationFinder::isValidInstallation(const QString &folder)
{
    const QString bin = folder + QStringLiteral("/bin");
    return exists(bin) && hasEither(bin, "neutrino", "NEUTRINO") &&
           hasEither(bin, "musicXMLtoLabel", "MusicXMLtoLabel");
}

NEUTRINOInstallationFinder::InstallationStatus NEUTRINOInstallationFinder::status(const QString &folder)
{
    const QString bin = folder + QStringLiteral("/bin");
    InstallationStatus s;
    s.path = folder;
    s.hasNEUTRINO = hasEither(bin, "neutrino", "NEUTRINO");
    s.hasNSF_IO = exists(bin + QStringLiteral("/NSF_IO"));
    s.hasWORLD = exists(bin + QStringLiteral("/WORLD"));
    s.hasMusicXMLtoLabel = hasEither(bin, "musicXMLtoLabel", "MusicXMLtoLabel");
    s.isValid = s.hasNEUTRINO && s.hasMusicXMLtoLabel;
    const QFileInfoList entries = QDir(folder + QStringLiteral("/model"))
                                      .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.fileName().startsWith(QLatin1Char('.')))
            s.characterNames << entry.fileName();
    s.characterNames.sort();
    s.characterCount = static_cast<int>(s.characterNames.size());
    return s;
}

NEUTRINOInstallationFinder::ExecutableCheck
NEUTRINOInstallationFinder::checkExecutable(const QString &folder, double timeoutSeconds)
{
    QString program;
    for (const char *name : {"neutrino", "NEUTRINO"}) {
        const QFileInfo info(folder + QStringLiteral("/bin/") + QLatin1String(name));
        if (info.isFile() && info.isExecutable()) {
            program = info.filePath();
            break;
        }
    }
    if (program.isEmpty())
        return {ExecutableCheck::Kind::Missing, {}};

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No empty element: it would make the loader search the working folder.
    const QString former = env.value(QStringLiteral("LD_LIBRARY_PATH"));
    env.insert(QStringLiteral("LD_LIBRARY_PATH"),
               folder + QStringLiteral("/bin") +
                   (former.isEmpty() ? QString() : QLatin1Char(':') + former));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("\"$0\" 2>&1"), program});
    if (!process.waitForStarted())
        return {ExecutableCheck::Kind::Broken,
                QStringLiteral("起動できませんでした: ") + process.errorString()};

    const pid_t group = static_cast<pid_t>(process.processId());
    const int timeoutMs = static_cast<int>(std::clamp(timeoutSeconds, 0.0, 3600.0) * 1000);
    KeptOutput printed;
    if (!waitKeepingOutput(process, timeoutMs, printed)) {
        // Nothing more is read: what the group prints while it is stopped
        // would only pile up.
        printed.add(process.readAll());
        process.closeReadChannel(QProcess::StandardOutput);
        // Terminate the whole group; whatever of it ignores that for a second
        // is killed, also when bash itself went at once and left it behind.
        ::kill(-group, SIGTERM);
        QDeadlineTimer grace(1000);
        process.waitForFinished(static_cast<int>(grace.remainingTime()));
        while (::kill(-group, 0) == 0 && !grace.hasExpired())
            QThread::msleep(20);
        if (::kill(-group, 0) == 0) {
            ::kill(-group, SIGKILL);
            process.waitForFinished(1000);
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    printed.add(process.readAll());
    QString output = utf8(printed.bytes);
    if (utf8.hasError())
        output.clear();
    for (const char *failure : kLoaderFailures)
        if (output.contains(QLatin1String(failure)))
            return {ExecutableCheck::Kind::Broken, output.trimmed()};
    return {ExecutableCheck::Kind::Ok, {}};
}

QStringList NEUTRINOInstallationFinder::scanHomeFolders(const QString &home)
{
    QStringList found;
    for (const QString &root : scanRoots()) {
        QList<std::pair<QString, int>> stack{{home + QLatin1Char('/') + root, 0}};
        while (!stack.isEmpty()) {
            const auto [folder, depth] = stack.takeLast();
            if (isValidInstallation(folder)) {
                found << folder;
                continue;
            }
            if (depth > 2)
                continue;
            const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            for (const QString &child : children)
                stack.append({folder + QLatin1Char('/') + child, depth + 1});
        }
    }
    return found;
}

QStringList NEUTRINOInstallationFinder::validInstallations(const QString &home)
{
    QStringList paths;
    for (const QString &c : homeCandidates())
        paths << absolute(home, c);
    paths << systemCandidate();
    paths << scanHomeFolders(home);
    QStringList result;
    for (const QString &path : paths)
        if (!result.contains(path) && isValidInstallation(path))
            result << path;
    return result;
}

// The first installation found. Folders found by scanning are not started to
// rank them: only a folder the user confirms is ever run.
std::optional<QString> NEUTRINOInstallationFinder::bestInstallation(const QString &home)
{
    const QStringList all = validInstallations(home);
    if (all.isEmpty())
        return std::nullopt;
    return all.first();
}

QList<NEUTRINOInstallationFinder::Candidate> NEUTRINOInstallationFinder::autodetect(const QString &home)
{
    QList<Candidate> result;
    QStringList seen;
    QStringList fixed;
    for (const QString &c : homeCandidates())
        fixed << absolute(home, c);
    fixed << systemCandidate();
    for (const QString &path : fixed) {
        if (exists(path) && !seen.contains(path)) {
            result.append({path, isValidInstallation(path)});
            seen << path;
        }
    }
    for (const QString &path : scanHomeFolders(home)) {
        if (!seen.contains(path)) {
            result.append({path, true});
            seen << path;
        }
    }
    return result;
}

NEUTRINOInstallationFinder::ConfiguredPathHealth
NEUTRINOInstallationFinder::health(const QString &configuredPath, const QString &home)
{
    using Kind = ConfiguredPathHealth::Kind;
    if (configuredPath.isEmpty())
        return {Kind::NotConfigured, {}, {}};
    const ExecutableCheck check = checkExecutable(configuredPath, kTestLaunchSeconds);
    if (check.kind == ExecutableCheck::Kind::Ok)
        return {Kind::Ok, {}, {}};
    const AppLanguage &language = AppLanguage::shared();
    QString detail;
    if (!QFileInfo(configuredPath).isDir()) {
        // Moved, renamed or deleted since it was chosen: nothing was found.
        detail = language.localizedFormat(
            QStringLiteral("設定の NEUTRINO フォルダ（%@）が見つかりません。移動したか削除された可能性があり"
                           "ます。上帯の歯車（設定）から、NEUTRINO フォルダを指定し直してください。"),
            {FormatArg(QDir::toNativeSeparators(configuredPath))});
    } else if (!hasEither(configuredPath + QStringLiteral("/bin"), "neutrino", "NEUTRINO")) {
        // A folder without the program: the wrong folder, or a level too
        // high or too low.
        detail = language.localized(QStringLiteral("NEUTRINO の実行ファイルが見つかりません")) +
                 QLatin1Char('\n') +
                 language.localized(QStringLiteral(
                     "NEUTRINOフォルダ（設定の「NEUTRINO フォルダ」）に bin/ ディレクトリと、"
                     "neutrino・musicXMLtoLabel の実行ファイルが必要です。"));
    } else {
        detail = language.localized(QStringLiteral(
            "NEUTRINO は見つかりましたが、実行できませんでした。インストールが不完全な可能性があります。"
            "配布元から再取得して入れ直すと解決することがあります。"));
        if (check.kind == ExecutableCheck::Kind::Broken)
            detail += QStringLiteral("\n\n") + check.detail.left(200);
    }
    // The alternative is offered, not run: the user confirms it by choosing it.
    const auto best = bestInstallation(home);
    if (best && *best != configuredPath && isValidInstallation(*best))
        return {Kind::BrokenWithAlternative, detail, *best};
    return {Kind::BrokenNoAlternative, detail, {}};
}

} // namespace orvel
