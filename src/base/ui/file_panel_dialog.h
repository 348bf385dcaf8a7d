#pragma once

#include <QString>

class QFileDialog;
class QLabel;

namespace orvel {

// Readies a file dialog the way every open and save panel of the program
// is shown: Qt's own dialog, whose texts follow the interface language and
// which answers typed keys like any other window; opening in
// FilePanelFolder's folder; and `message`, when there is one, shown whole
// above the files (a window title would cut it short). The window title
// stays Qt's own ("Open", "Save As" in the interface language). Call it
// before the dialog is shown.
void prepareFilePanel(QFileDialog &dialog, const QString &message);

// The label prepareFilePanel put the message in; none without a message.
QLabel *filePanelMessage(const QFileDialog &dialog);

} // namespace orvel
