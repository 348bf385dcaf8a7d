#pragma once

// An application state and an editor over a temporary folder, as the
// benchmarks drive them: nothing is scheduled, termination signals are left
// alone, the folder check answers "usable" at once and no prompt is ever
// answered.

#include "app/app_state.h"
#include "app/editor_controller/editor_controller.h"
#include "editor/user_prompts.h"

#include <QTemporaryDir>

#include <memory>

namespace orvel::bench {

// An application state's environment over `dir`: its support folder and
// settings file inside it, no scheduled work, no watch for termination.
AppStateEnvironment quietAppEnvironment(const QTemporaryDir &dir);

// Answers nothing: the benchmarks never ask.
class SilentPrompts : public UserPrompts {
  public:
    ThreeWayAnswer askThreeWay(const ThreeWayWarning &) override { return ThreeWayAnswer::cancel; }
    void showBusyAlert(const BusyAlert &) override {}
    std::optional<QString> chooseFileToOpen(const FilePanel &) override { return std::nullopt; }
    std::optional<QString> chooseFileToSave(const FilePanel &) override { return std::nullopt; }
    bool confirmReplace(const QString &) override { return false; }
};

struct Editor {
    Editor();

    QTemporaryDir dir;
    SilentPrompts prompts;
    std::unique_ptr<AppState> state;
    std::unique_ptr<EditorController> controller;
};

} // namespace orvel::bench
