#pragma once
// Answers the editor's modal questions from a script and records what was
// asked. A test can run code while a prompt is "open", as the user's other
// windows and the AI channel may while a modal loop runs.
#include "editor/user_prompts.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvel::testing {

class FakeUserPrompts : public UserPrompts {
  public:
    // --- The script ---------------------------------------------------------------
    // Answers in order; an unscripted question is answered with cancel.
    QList<ThreeWayAnswer> threeWayAnswers;
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;
    QList<bool> replaceAnswers;
    // Runs once, inside the next prompt of any kind, before it answers.
    std::function<void()> whileNextPromptIsOpen;

    // --- What was asked -----------------------------------------------------------
    QList<ThreeWayWarning> warnings;
    QList<BusyAlert> busyAlerts;
    QList<FilePanel> openPanels;
    QList<FilePanel> savePanels;
    QStringList replaceQuestions;
    // How often an open prompt was asked to come to the front.
    int broughtToFront = 0;

    int promptCount() const
    {
        return int(warnings.size() + busyAlerts.size() + openPanels.size() + savePanels.size() +
                   replaceQuestions.size());
    }

    ThreeWayAnswer askThreeWay(const ThreeWayWarning &warning) override
    {
        warnings.append(warning);
        runWhileOpen();
        return threeWayAnswers.isEmpty() ? ThreeWayAnswer::cancel : threeWayAnswers.takeFirst();
    }
    void showBusyAlert(const BusyAlert &alert) override
    {
        busyAlerts.append(alert);
        runWhileOpen();
    }
    std::optional<QString> chooseFileToOpen(const FilePanel &panel) override
    {
        openPanels.append(panel);
        runWhileOpen();
        return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
    }
    std::optional<QString> chooseFileToSave(const FilePanel &panel) override
    {
        savePanels.append(panel);
        runWhileOpen();
        return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
    }
    bool confirmReplace(const QString &path) override
    {
        replaceQuestions.append(path);
        runWhileOpen();
        return replaceAnswers.isEmpty() ? false : replaceAnswers.takeFirst();
    }

    void bringOpenPromptToFront() override
    {
        ++broughtToFront;
    }

  private:
    void runWhileOpen()
    {
        if (auto work = std::exchange(whileNextPromptIsOpen, nullptr))
            work();
    }
};

} // namespace orvel::testing
