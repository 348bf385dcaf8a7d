#include "synthesis/diagnosis.h"

#include "base/app_language.h"
#include "synthesis/neutrino_engine.h"

#include <QDir>

#include <array>

namespace orvel {

namespace {

QString tr(const char *key) { return AppLanguage::shared().localized(QString::fromUtf8(key)); }

bool contains(const QString &text, const char *needle)
{
    return text.contains(QString::fromUtf8(needle), Qt::CaseSensitive);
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

std::optional<Diagnosis> Diagnosis::from(const QStringList &log, const QString &neutrinoFolder)
{
    const QString text = log.join(QLatin1Char('\n'));

    if (const auto line = loaderFailureLine(text)) {
        return Diagnosis{
            tr("NEUTRINO に必要な共有ライブラリを読み込めません"),
            localizedFormat(QStringLiteral("NEUTRINO のプログラムが、必要な共有ライブラリを読み込めずに止まりました：\n%@"), *line),
            {tr("NEUTRINO を入れ直し、bin/ 内のライブラリがすべて揃っているか確認"),
             localizedFormat(QStringLiteral("ターミナルで足りないライブラリを確認：\n%@"),
                             QStringLiteral("LD_LIBRARY_PATH=") + folderPath(neutrinoFolder, QStringLiteral("bin"))
                                 + QStringLiteral(" ldd ") + folderPath(neutrinoFolder, QStringLiteral("bin/neutrino"))),
             tr("「version `GLIBC_」と出る場合は、お使いの Linux が古すぎます。より新しい Linux で使うか、この Linux 向けの NEUTRINO を入れる")}};
    }
    if (contains(text, "No such file or directory") || contains(text, "command not found")) {
        return Diagnosis{tr("NEUTRINO の実行ファイルが見つかりません"),
                         tr("NEUTRINOフォルダ（設定の「NEUTRINO フォルダ」）に bin/ ディレクトリと、neutrino・musicXMLtoLabel の実行ファイルが必要です。"),
                         {tr("設定（上帯の歯車か Ctrl+,）で NEUTRINOフォルダの場所を確認"),
                          tr("bin/ 内のファイルが存在し、実行権限（chmod +x）があるか確認")}};
    }
    if (contains(text, "model") && contains(text, "not exist")) {
        return Diagnosis{tr("モデルディレクトリが見つかりません"),
                         tr("選択中のキャラクターのモデルファイルが存在しません。"),
                         {tr("トラックの札の「声を選ぶ」で、利用可能な声を選択"),
                          tr("model/ ディレクトリ配下にキャラクターのフォルダがあるか確認")}};
    }
    if (contains(text, "Permission denied") || contains(text, "permission denied")) {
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
