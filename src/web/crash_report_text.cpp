/*
 * Picks out crash reports by name, spots those of shell runs and removes personal details from
 * their text. All three work on strings alone; the caller reads the files.
 */
#include "web/crash_report_text.h"

#include "base/unicode_text.h"

#include <QDir>
#include <QRegularExpression>

namespace orvel::CrashReportText {

bool isReportName(const QString &fileName)
{
    return fileName.startsWith(QLatin1String("Orvel-")) && fileName.endsWith(QLatin1String(".ips"));
}

bool hasShellMarker(const QString &text)
{
    static const char *const kShells[] = {"sh", "bash", "dash", "zsh", "ksh", "fish"};
    for (const char *shell : kShells) {
        // The quotes on both sides make the match exact: "bash" does not count as "sh".
        if (text.contains(QStringLiteral("\"parentProc\" : \"%1\"").arg(QLatin1String(shell))))
            return true;
    }
    return false;
}

QString redact(const QString &text, const QString &homeFolder)
{
    QString out = text;
    const QString home = QDir::cleanPath(homeFolder);
    // The home path goes first, since replacing the account name would break it up. A home of "/"
    // is left out, or each slash in the text would be replaced.
    if (!home.isEmpty() && home != QLatin1String("/"))
        out.replace(home, QStringLiteral("/home/USER"));
    const QString user = home.section(QLatin1Char('/'), -1);
    // Very short names would also hit parts of ordinary words.
    if (UnicodeText::splitIntoCharacters(user).size() >= 3)
        out.replace(user, QStringLiteral("USER"));
    static const char *const kKeys[] = {"sleepWakeUUID", "deviceIdentifierForVendor",
                                        "crashReporterKey", "sessionUUID"};
    for (const char *key : kKeys) {
        const QString k = QLatin1String(key);
        const QRegularExpression pattern(QLatin1Char('"') + k + QStringLiteral("\" *: *\"[^\"]*\""));
        out.replace(pattern, QLatin1Char('"') + k + QStringLiteral("\" : \"(伏せました)\""));
    }
    return out;
}

} // namespace orvel::CrashReportText
