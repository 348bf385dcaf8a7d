/*
 * Runs the save-as flow from start to end: ask for a destination, export the take there, report a
 * failure. The questions to the user go through the prompts, so the flow itself opens no message
 * box and holds just the order of steps and the export settings.
 */
#include "synthesis/ui/export_wav.h"

#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "synthesis/audio_exporter.h"
#include "synthesis/ui/export_save_dialog.h"

#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QtDebug>

namespace orvel {

ExportWAVPrompts ExportWAVPrompts::standard(QWidget *parent)
{
    ExportWAVPrompts prompts;
    prompts.choose = [](ExportSaveDialog &dialog) { return dialog.exec() == QDialog::Accepted; };
    prompts.alert = [parent](const QString &message, const QString &detail) {
        // The message serves as both window title and main text.
        QMessageBox box(QMessageBox::Warning, message, message, QMessageBox::Ok, parent);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(detail);
        // The description comes from libraries and the file system: plain text.
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            label->setTextFormat(Qt::PlainText);
        box.exec();
    };
    return prompts;
}

void exportWAV(const QString &path, QWidget *parent)
{
    exportWAV(path, ExportWAVPrompts::standard(parent), parent);
}

void exportWAV(const QString &path, const ExportWAVPrompts &prompts, QWidget *parent)
{
    // Only the last extension is dropped: "song.v2.wav" offers "song.v2".
    const QString baseName = QFileInfo(path).completeBaseName();
    ExportSaveDialog dialog(baseName, parent);
    // A missing choose function counts as a cancelled dialog.
    if (!prompts.choose || !prompts.choose(dialog))
        return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const AudioExporter::Format format = dialog.format();
    // The dialog has closed but still exists, so its format, name and checkbox can be read here.
    const QString destination = dialog.destination();
    FilePanelFolder::shared().noteChosenFile(destination);
    AudioExporter::Options options;
    const bool post = dialog.postProcessing();
    // The single checkbox switches normalising and both fades together.
    options.normalize = post;
    options.fadeIn = post;
    options.fadeOut = post;
    options.fadeMilliseconds = 50;
    options.targetPeak = 0.891f;
    const std::optional<AudioExportError> error =
        AudioExporter::exportFile(path, destination, format, options);
    // An empty optional means success, which is not announced.
    if (!error)
        return;
    qWarning().noquote() << "[exportWAV] failed: " + error->description;
    if (prompts.alert)
        prompts.alert(AppLanguage::shared().localized(QStringLiteral("書き出し失敗")),
                      error->description);
}

} // namespace orvel
