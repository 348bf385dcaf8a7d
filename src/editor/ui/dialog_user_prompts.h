#pragma once

#include "editor/user_prompts.h"

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QFileDialog;

namespace orvel {

// The editor's questions as window-modal warning boxes and file dialogs over
// its window. Every box lists its buttons in the given order with their
// roles; Escape answers the cancel button. The editor view raises its own
// alerts (errors, recovery confirmations) through ask() as well, so a test
// answers all of them by replacing runBox.
class DialogUserPrompts : public UserPrompts {
  public:
    struct Button {
        QString text;
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
    };

    explicit DialogUserPrompts(QWidget *parent);

    // A warning box with `buttons` in order; Escape presses buttons[escape].
    static std::unique_ptr<QMessageBox> makeWarning(QWidget *parent, const QString &title,
                                                    const QString &message,
                                                    const QString &informativeText,
                                                    const QList<Button> &buttons, int escape);
    // The index of the answer; the box's escape button when it was closed.
    int ask(const QString &title, const QString &message, const QString &informativeText,
            const QList<Button> &buttons, int escape);
    // One "OK" (not looked up, as every platform names it so).
    void inform(const QString &title, const QString &message);
    // The same box with the information icon: news, not a warning.
    void note(const QString &title, const QString &message);

    // Runs a box modally and returns the index of the pressed button; tests
    // put their own answer here.
    std::function<int(QMessageBox &box)> runBox;
    // Runs a file dialog; the chosen path or none.
    std::function<std::optional<QString>(QFileDialog &dialog)> runFileDialog;

    ThreeWayAnswer askThreeWay(const ThreeWayWarning &warning) override;
    void showBusyAlert(const BusyAlert &alert) override;
    std::optional<QString> chooseFileToOpen(const FilePanel &panel) override;
    std::optional<QString> chooseFileToSave(const FilePanel &panel) override;
    bool confirmReplace(const QString &path) override;
    void bringOpenPromptToFront() override;

  private:
    int run(QMessageBox &box);
    std::optional<QString> runPanel(const FilePanel &panel, bool save);

    QPointer<QWidget> m_parent;
    // The box or file dialog being run now.
    QPointer<QWidget> m_open;
};

} // namespace orvel
