#pragma once

// Screenshot scenes: each view registers one or more scenes in its own file
// under tools/screenshots/scenes/, so adding a view never edits a shared list.
//
//   ORVEL_SCREENSHOT_SCENE(mixer)
//   {
//       auto song = shot.importCorpus(QStringLiteral("svp/ufts_10tracks.svp"));
//       if (!song) return shot.skip(QStringLiteral("corpus missing"));
//       ...
//       shot.eachLook([&] { shot.save(window, QStringLiteral("mixer")); });
//   }
//
// `shot.save` names the file after the current look: mixer-dark-ja.png,
// mixer-light-en-xl.png, ...

#include "model/music_document.h"

#include <QDir>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel::screenshots {

// One look a scene is drawn in.
struct Look {
    bool dark = true;
    QString language = QStringLiteral("ja"); // ja, en, zh, ko
    int textSize = 0;                        // 0 standard, 1 large, 2 extra large
    QString suffix() const;
};

class Shot {
public:
    explicit Shot(QDir out);

    // Applies the look (theme, interface language, text size) to the application.
    void apply(const Look &look);
    const Look &look() const { return m_look; }

    // Runs `body` once per look: dark and light, each in Japanese and English,
    // at the standard text size. The application is left in the dark Japanese look.
    void eachLook(const std::function<void()> &body);
    // Runs `body` once per given look.
    void eachLook(const QList<Look> &looks, const std::function<void()> &body);

    // Shows the window, lets it paint, grabs it and writes
    // <name>-<look suffix>.png. False when it could not be written.
    bool save(QWidget *window, const QString &name);
    // The same for a widget inside a window (only that widget's area).
    bool saveWidget(QWidget *widget, const QString &name);

    // ../shared/corpus/<relative> when the corpus is present.
    std::optional<QString> corpusFile(const QString &relative) const;
    // Imports a corpus file through the import dispatcher.
    std::optional<MusicDocument> importCorpus(const QString &relative) const;
    // Imports tests/fixtures/<relative>, which is always there.
    std::optional<MusicDocument> importFixture(const QString &relative) const;

    // A scratch folder for files the scene writes (removed after the run).
    QString scratchPath(const QString &name) const;

    // Lets pending events, layouts and paints run.
    static void settle(int rounds = 10);

    bool skip(const QString &why);
    bool ok() const { return m_ok; }

private:
    QDir m_out;
    Look m_look;
    bool m_ok = true;
};

using SceneFunction = bool (*)(Shot &);

struct SceneRegistration {
    SceneRegistration(const char *name, SceneFunction function);
};

struct Scene {
    const char *name;
    SceneFunction function;
};
QList<Scene> &registeredScenes();

} // namespace orvel::screenshots

#define ORVEL_SCREENSHOT_SCENE(name)                                                              \
    static bool orvelScene_##name(::orvel::screenshots::Shot &shot);                             \
    static const ::orvel::screenshots::SceneRegistration orvelSceneRegistration_##name(#name,    \
                                                                                 orvelScene_##name); \
    static bool orvelScene_##name(::orvel::screenshots::Shot &shot)
