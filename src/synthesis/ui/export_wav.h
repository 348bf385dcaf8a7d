#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace orvel {

class ExportSaveDialog;

// What the save-as flow asks of the user. The defaults run the dialog
// modally and show a message box; tests answer without a modal loop.
struct ExportWAVPrompts {
    // Runs the dialog; true when the user accepted a name.
    std::function<bool(ExportSaveDialog &dialog)> choose;
    // Shows a failed export: the message and the error's description.
    std::function<void(const QString &message, const QString &detail)> alert;

    static ExportWAVPrompts standard(QWidget *parent);
};

// Saves the take at `path` under a name, folder and format the user
// chooses, optionally normalised and faded. The export runs on the main
// thread once the dialog has closed; a failure is logged and shown, and
// leaves the take and any file at the destination as they were. A
// cancelled dialog writes and shows nothing.
void exportWAV(const QString &path, QWidget *parent = nullptr);
void exportWAV(const QString &path, const ExportWAVPrompts &prompts, QWidget *parent = nullptr);

} // namespace orvel
