// Draws the application's windows and views in both themes and saves them
// as PNG files. Each view's scenes live in scenes/; run one or more with
//   orvel-screenshots <output folder> [scene name or prefix ...]
// Run it through tools/take-screenshots, which starts a virtual X display.
#include "screenshot_scene.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_style.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orvel-screenshots <output folder> [scene ...]\n");
        return 2;
    }
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setStyle(new orvel::StudioStyle);
    QApplication::setFont(orvel::studioApplicationFont(QApplication::font()));
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    QStringList wanted;
    for (int i = 2; i < argc; ++i)
        wanted.append(QString::fromLocal8Bit(argv[i]));

    QList<orvel::screenshots::Scene> scenes = orvel::screenshots::registeredScenes();
    std::sort(scenes.begin(), scenes.end(), [](const auto &a, const auto &b) {
        return qstrcmp(a.name, b.name) < 0;
    });
    bool ok = true;
    int ran = 0;
    for (const auto &scene : scenes) {
        const QString name = QString::fromLatin1(scene.name);
        if (!wanted.isEmpty() && std::none_of(wanted.begin(), wanted.end(), [&](const QString &w) {
                return name.startsWith(w);
            }))
            continue;
        std::fprintf(stderr, "scene %s\n", scene.name);
        orvel::screenshots::Shot shot(out);
        ok &= scene.function(shot) && shot.ok();
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "orvel-screenshots: no scene matches\n");
        return 2;
    }
    return ok ? 0 : 1;
}
