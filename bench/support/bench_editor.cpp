/*
 * Builds an application state and its editor with their support folder, settings file and music
 * folder inside one temporary folder. The environment is made first, the state from it, and the
 * controller last, because it is given the state.
 */
#include "support/bench_editor.h"

#include <QSettings>

namespace orvel::bench {

AppStateEnvironment quietAppEnvironment(const QTemporaryDir &dir)
{
    AppStateEnvironment env;
    env.supportFolder = dir.filePath(QStringLiteral("support"));
    env.defaults = std::make_shared<QSettings>(dir.filePath(QStringLiteral("Orvel.conf")),
                                               QSettings::IniFormat);
    // The callback is dropped, neither kept nor called at once, so work handed to it never runs.
    env.schedule = [](int, std::function<void()>) {};
    env.observeTermination = false;
    return env;
}

// The folder and prompts are declared before both pointers, so they already exist here and are
// destroyed after the controller and the state.
Editor::Editor()
{
    AppStateEnvironment env = quietAppEnvironment(dir);
    state = std::make_unique<AppState>(env);
    EditorController::Environment editorEnv;
    editorEnv.musicFolder = dir.filePath(QStringLiteral("Music"));
    editorEnv.neutrinoHealth = [](const QString &) {
        return NEUTRINOInstallationFinder::ConfiguredPathHealth{
            NEUTRINOInstallationFinder::ConfiguredPathHealth::Kind::Ok, {}, {}};
    };
    controller = std::make_unique<EditorController>(*state, prompts, editorEnv);
}

} // namespace orvel::bench
