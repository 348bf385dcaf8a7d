// Draws the application's windows and views in both themes and saves them
// as PNG files. Each view's scenes live in scenes/; run one or more with
//   orvel-screenshots <output folder> [scene name or prefix ...]
// Run it through tools/take-screenshots, which starts a virtual X display.
//
// The same scenes make the text-fit check:
//   orvel-screenshots --check-text-fit <scene file> ...
// walks every scene of the named files of scenes/ (home_scenes, ...) in each
// language at the standard and the largest text size, lists each text a
// window shows cut, and fails when there is one. It fails as well on each
// text painted in another colour than it asked for, in the light and the
// dark look, on every text looked up on the way that has no row in the
// translation table, or a row with a language left blank, and on a scene
// that could not set itself up (every scene draws from files of the
// checkout, so none waits for files from elsewhere).
// tools/check-text-fit runs it on a display of its own.
#include "screenshot_scene.h"

#include "base/app_language.h"
#include "base/looked_up_keys.h"
#include "base/translation_table.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_style.h"
#include "base/ui/text_fit.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

using orvel::screenshots::Scene;
using orvel::screenshots::Shot;

QList<Scene> sortedScenes()
{
    QList<Scene> scenes = orvel::screenshots::registeredScenes();
    std::sort(scenes.begin(), scenes.end(),
              [](const auto &a, const auto &b) { return qstrcmp(a.name, b.name) < 0; });
    return scenes;
}

// One line per key looked up during `scene` that some language would show
// untranslated.
QStringList untranslatedKeys(const QString &scene)
{
    QStringList lines;
    for (const QString &key : orvel::LookedUpKeys::take()) {
        const QString problem = orvel::LookedUpKeys::problem(orvel::TranslationTable::shared(), key);
        if (problem.isEmpty())
            continue;
        QString shown = key;
        shown.replace(QLatin1Char('\n'), QStringLiteral("⏎"));
        lines.append(QStringLiteral("%1: text lookup: %2 for «%3»").arg(scene, problem, shown));
    }
    for (const QString &line : std::as_const(lines))
        std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
    return lines;
}

int checkTextFit(const QStringList &files)
{
    orvel::TextFit::setRecording(true);
    orvel::LookedUpKeys::setRecording(true);
    // The check writes no pictures; a scene's scratch files go to a folder
    // of its own.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QDir out(scratch.path());
    QStringList walked;
    QStringList skipped;
    QStringList cuts;
    QStringList colorSlips;
    QStringList untranslated = untranslatedKeys(QStringLiteral("(before the scenes)"));
    bool ok = true;
    for (const Scene &scene : sortedScenes()) {
        if (!files.contains(scene.file))
            continue;
        const QString name = QString::fromLatin1(scene.name);
        std::fprintf(stderr, "scene %s\n", scene.name);
        Shot shot(out, Shot::Purpose::TextFitCheck, name);
        ok &= scene.function(shot) && shot.ok();
        cuts += shot.cutTexts();
        colorSlips += shot.colorSlips();
        untranslated += untranslatedKeys(name);
        if (!shot.skipped().isEmpty())
            skipped.append(name + QStringLiteral(" (") + shot.skipped() + QLatin1Char(')'));
        else
            walked.append(name);
    }
    if (walked.isEmpty() && skipped.isEmpty()) {
        std::fprintf(stderr, "orvel-screenshots: no scene in %s\n",
                     qPrintable(files.join(QStringLiteral(", "))));
        return 2;
    }
    std::printf("text fit: scenes walked (%lld): %s\n", qlonglong(walked.size()),
                qPrintable(walked.join(QStringLiteral(", "))));
    // Every scene draws from files of the checkout: one that could not set
    // itself up measured nothing, and fails the check.
    if (!skipped.isEmpty())
        std::printf("text fit: scenes that could not be set up (%lld): %s\n",
                    qlonglong(skipped.size()), qPrintable(skipped.join(QStringLiteral(", "))));
    std::printf("text fit: %lld cut texts\n", qlonglong(cuts.size()));
    std::printf("text fit: %lld texts painted in another colour than they asked for\n",
                qlonglong(colorSlips.size()));
    std::printf("text fit: %lld texts looked up without their translations\n",
                qlonglong(untranslated.size()));
    return ok && cuts.isEmpty() && colorSlips.isEmpty() && untranslated.isEmpty() &&
                   skipped.isEmpty()
               ? 0
               : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvel-screenshots <output folder> [scene ...]\n"
                             "       orvel-screenshots --check-text-fit <scene file> ...\n");
        return 2;
    }
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setStyle(new orvel::StudioStyle);
    orvel::useStudioApplicationFont(&app);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (arguments.first() == QStringLiteral("--check-text-fit"))
        return checkTextFit(arguments.mid(1));

    const QDir out(arguments.first());
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const QStringList wanted = arguments.mid(1);
    bool ok = true;
    int ran = 0;
    for (const Scene &scene : sortedScenes()) {
        const QString name = QString::fromLatin1(scene.name);
        if (!wanted.isEmpty() && std::none_of(wanted.begin(), wanted.end(), [&](const QString &w) {
                return name.startsWith(w);
            }))
            continue;
        std::fprintf(stderr, "scene %s\n", scene.name);
        Shot shot(out);
        ok &= scene.function(shot) && shot.ok();
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "orvel-screenshots: no scene matches\n");
        return 2;
    }
    return ok ? 0 : 1;
}
