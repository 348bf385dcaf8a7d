#include "synthesis/diagnosis.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "synthesis/neutrino_engine.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace orvel {

namespace {

using localized_text::tr;

// The needles are ASCII, so they are compared as Latin-1 without making a
// string of each: the log window works this out on every new line of logs
// thousands of lines long.
bool contains(const QString &text, const char *needle)
{
    return text.contains(QLatin1StringView(needle), Qt::CaseSensitive);
}

// The dynamic loader's own words when a program cannot start because a
// shared library is missing or too old. They also contain "No such file or
// directory", so they are looked for before the rule for missing programs.
constexpr std::array<const char *, 4> kLoaderFailureTexts = {
    "error while loading shared libraries",
    "cannot open shared object file",
    "undefined symbol",
    "version `GLIBC_",
};

} // namespace

std::optional<QString> Diagnosis::loaderFailureLine(const QString &text)
{
    // Most texts hold none of the loader's words: one pass over the text
    // for each, before it is cut into lines.
    if (std::none_of(kLoaderFailureTexts.begin(), kLoaderFailureTexts.end(),
                     [&text](const char *marker) { return contains(text, marker); }))
        return std::nullopt;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        for (const char *marker : kLoaderFailureTexts) {
            if (!contains(line, marker))
                continue;
            QString shown = line;
            if (shown.startsWith(QStringLiteral("[STDERR] ")))
                shown.remove(0, 9);
            return shown.trimmed();
        }
    }
    return std::nullopt;
}

QString Diagnosis::folderPath(const QString &neutrinoFolder, const QString &relative)
{
    // A folder that was never set must not turn the command into one about
    // the system's own /bin.
    if (neutrinoFolder.trimmed().isEmpty())
        return NEUTRINOEngine::shellQuoted(relative);
    return NEUTRINOEngine::shellQuoted(QDir::cleanPath(neutrinoFolder) + QLatin1Char('/') + relative);
}

// No rule's words hold a line feed, so looking at each line alone finds
// what looking at the joined log would.
void Diagnosis::LogFindings::add(const QString &line)
{
    if (!loaderFailureLine)
        loaderFailureLine = Diagnosis::loaderFailureLine(line);
    missingProgram = missingProgram || contains(line, "No such file or directory") ||
                     contains(line, "command not found");
    mentionsModel = mentionsModel || contains(line, "model");
    notExist = notExist || contains(line, "not exist");
    permissionDenied = permissionDenied || contains(line, "Permission denied") ||
                       contains(line, "permission denied");
}

Diagnosis::LogFindings Diagnosis::LogFindings::of(const QStringList &log)
{
    LogFindings findings;
    for (const QString &line : log)
        findings.add(line);
    return findings;
}

std::optional<Diagnosis> Diagnosis::from(const QStringList &log, const QString &neutrinoFolder)
{
    return fromFindings(LogFindings::of(log), neutrinoFolder);
}

std::optional<Diagnosis> Diagnosis::fromFindings(const LogFindings &findings,
                                                  const QString &neutrinoFolder)
{
    if (const auto &line = findings.loaderFailureLine) {
        return Diagnosis{
            tr("NEUTRINO に必要な共有ライブラリを読み込めません"),
            localizedFormat(QStringLiteral("NEUTRINO のプログラムが、必要な共有ライブラリを読み込めずに止まりました：\n%@"), *line),
            {tr("NEUTRINO を入れ直し、bin/ 内のライブラリがすべて揃っているか確認"),
             localizedFormat(QStringLiteral("ターミナルで足りないライブラリを確認：\n%@"),
                             QStringLiteral("LD_LIBRARY_PATH=") + folderPath(neutrinoFolder, QStringLiteral("bin"))
                                 + QStringLiteral(" ldd ") + folderPath(neutrinoFolder, QStringLiteral("bin/neutrino"))),
             tr("「version `GLIBC_」と出る場合は、お使いの Linux が古すぎます。より新しい Linux で使うか、この Linux 向けの NEUTRINO を入れる")}};
    }
    if (findings.missingProgram) {
        return Diagnosis{tr("NEUTRINO の実行ファイルが見つかりません"),
                         tr("NEUTRINOフォルダ（設定の「NEUTRINO フォルダ」）に bin/ ディレクトリと、neutrino・musicXMLtoLabel の実行ファイルが必要です。"),
                         {tr("設定（上帯の歯車か Ctrl+,）で NEUTRINOフォルダの場所を確認"),
                          tr("bin/ 内のファイルが存在し、実行権限（chmod +x）があるか確認")}};
    }
    if (findings.mentionsModel && findings.notExist) {
        return Diagnosis{tr("モデルディレクトリが見つかりません"),
                         tr("選択中のキャラクターのモデルファイルが存在しません。"),
                         {tr("トラックの札の「声を選ぶ」で、利用可能な声を選択"),
                          tr("model/ ディレクトリ配下にキャラクターのフォルダがあるか確認")}};
    }
    if (findings.permissionDenied) {
        return Diagnosis{
            tr("実行権限がありません"),
            tr("NEUTRINO 実行ファイルに実行権限が付与されていません。"),
            {localizedFormat(QStringLiteral("ターミナルで：chmod +x %@"),
                             folderPath(neutrinoFolder, QStringLiteral("bin")) + QStringLiteral("/*")),
             tr("実行できないドライブ（noexec 付きでマウントされたものなど）に置いている場合は、NEUTRINO フォルダをホームフォルダへ移す")}};
    }
    return std::nullopt;
}

} // namespace orvel
