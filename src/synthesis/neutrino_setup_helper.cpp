/*
 * Checks a folder's bin for two programs and their execute permission, and resets permissions
 * there through an external chmod. The check only reads the file system, while the repair goes
 * through runTool and passes its messages to the caller's log. No state is kept between calls, and
 * both process runners block the calling thread until the child ends.
 */
#include "synthesis/neutrino_setup_helper.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace orvel {

NEUTRINOSetupHelper::Status NEUTRINOSetupHelper::status(const QString &folder)
{
    const QString bin = folder + QStringLiteral("/bin");
    Status s;
    if (!QFileInfo::exists(bin))
        return s;
    s.neutrinoDirOK = true;
    const std::pair<const char *, const char *> required[] = {{"neutrino", "NEUTRINO"},
                                                              {"musicXMLtoLabel", "MusicXMLtoLabel"}};
    // Either spelling will do, and the first that exists decides. Without neutrino but with a
    // non-executable NEUTRINO, the list gets NEUTRINO; when neither exists nothing is added, so an
    // empty list does not prove both programs are present.
    for (const auto &[first, second] : required) {
        for (const char *name : {first, second}) {
            const QFileInfo info(bin + QLatin1Char('/') + QLatin1String(name));
            if (!info.exists())
                continue;
            if (!info.isExecutable())
                s.executablesMissing << QLatin1String(name);
            break;
        }
    }
    return s;
}

bool NEUTRINOSetupHelper::repair(const QString &folder, const Log &log)
{
    const QString bin = folder + QStringLiteral("/bin");
    auto say = [&log](const QString &line) {
        if (log)
            log(line);
    };
    say(QStringLiteral("→ chmod -R 755 ") + bin + QStringLiteral(" を実行中..."));
    const bool ok = runTool(QStringLiteral("/bin/chmod"), {QStringLiteral("-R"), QStringLiteral("755"), bin});
    if (!ok)
        say(QStringLiteral("⚠ chmod に失敗（権限不足の可能性）"));
    say(ok ? QStringLiteral("✅ NEUTRINO バイナリの実行準備が完了しました")
           : QStringLiteral("⚠ 部分的に失敗。手動で確認してください"));
    return ok;
}

bool NEUTRINOSetupHelper::runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // The child writes straight to this process's own output streams, so nothing is read here.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::optional<QString> NEUTRINOSetupHelper::runCapturingOutput(const QString &program,
                                                               const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return std::nullopt;
    // Neither this result nor the exit code is checked, so a program that fails still has its
    // output returned.
    process.waitForFinished(-1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(process.readAll());
    if (utf8.hasError())
        return std::nullopt;
    return text;
}

} // namespace orvel
