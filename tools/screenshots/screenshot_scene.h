#pragma once

// Screenshot scenes: each view registers one or more scenes in its own file
// under tools/screenshots/scenes/, so adding a view never edits a shared list.
//
//   ORVEL_SCREENSHOT_SCENE(mixer)
//   {
//       auto song = shot.importFixture(QStringLiteral("songs/ten_tracks.svp"));
//       if (!song) return shot.skip(QStringLiteral("the fixture song did not import"));
//       ...
//       shot.eachLook([&] { shot.save(window, QStringLiteral("mixer")); });
//   }
//
// `shot.save` names the file after the current look: mixer-dark-ja.png,
// mixer-light-en-xl.png, ...
//
// The same scenes serve the text-fit check (text_fit_check.h): a shot made
// for it draws every scene in each language at the standard and the
// largest text size, one Japanese look light and the others dark, and where
// a picture would be saved it lists the texts the window shows cut instead,
// and, in the Japanese looks, the texts painted in another colour than they
// asked for.

#include "model/music_document.h"

#include <QDir>
#include <QPixmap>
#include <QString>
#include <QStringList>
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
    enum class Purpose { Pictures, TextFitCheck };

    explicit Shot(QDir out, Purpose purpose = Purpose::Pictures, QString scene = QString());
    bool checksTextFit() const { return m_purpose == Purpose::TextFitCheck; }

    // Applies the look (theme, interface language, text size) to the application.
    void apply(const Look &look);
    const Look &look() const { return m_look; }

    // Runs `body` once per look: dark and light, each in Japanese and English,
    // at the standard text size. The application is left in the dark Japanese look.
    // For the text-fit check, each of these runs `body` in the check's looks.
    void eachLook(const std::function<void()> &body);
    // Runs `body` once per given look.
    void eachLook(const QList<Look> &looks, const std::function<void()> &body);
    // The looks the text-fit check walks: every interface language at the
    // standard and the largest text size, in the dark theme but for Japanese
    // at the standard size, which is light.
    static QList<Look> textFitLooks();

    // Shows the window, lets it paint, grabs it and writes
    // <name>-<look suffix>.png. False when it could not be written.
    bool save(QWidget *window, const QString &name);
    // The same for a widget inside a window (only that widget's area).
    bool saveWidget(QWidget *widget, const QString &name);
    // A picture of a widget to put together with others; the text-fit check
    // looks at the widget as it is now.
    QPixmap grab(QWidget *widget);

    // tests/fixtures/<relative>, which every checkout has.
    static QString fixturePath(const QString &relative);
    // Imports a fixture file through the import dispatcher, as a user's
    // file is opened.
    std::optional<MusicDocument> importFixture(const QString &relative) const;

    // A scratch folder for files the scene writes (removed after the run).
    QString scratchPath(const QString &name) const;

    // Lets pending events, layouts and paints run.
    static void settle(int rounds = 10);

    // A scene that could not set itself up; the text-fit check fails on it.
    bool skip(const QString &why);
    bool ok() const { return m_ok; }
    // Why the scene was skipped (empty when it was not).
    const QString &skipped() const { return m_skipped; }

    // The texts the text-fit check found cut, one line each.
    const QStringList &cutTexts() const { return m_cuts; }
    // The texts it found painted in another colour than they asked for.
    const QStringList &colorSlips() const { return m_colorSlips; }

private:
    // Waits until no window's finite animation is running, for the check.
    static void settleMotions();
    void checkTextFit(QWidget *widget);

    QDir m_out;
    Purpose m_purpose;
    QString m_scene;
    Look m_look;
    bool m_ok = true;
    QString m_skipped;
    QStringList m_cuts;
    QStringList m_colorSlips;
};

using SceneFunction = bool (*)(Shot &);

struct SceneRegistration {
    SceneRegistration(const char *name, SceneFunction function, const char *file);
};

struct Scene {
    const char *name;
    SceneFunction function;
    // The scene file's name without its folder and extension (home_scenes).
    QString file;
};
QList<Scene> &registeredScenes();

} // namespace orvel::screenshots

#define ORVEL_SCREENSHOT_SCENE(name)                                                              \
    static bool orvelScene_##name(::orvel::screenshots::Shot &shot);                             \
    static const ::orvel::screenshots::SceneRegistration orvelSceneRegistration_##name(           \
        #name, orvelScene_##name, __FILE__);                                                      \
    static bool orvelScene_##name(::orvel::screenshots::Shot &shot)
