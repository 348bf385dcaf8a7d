#include "synthesis/ui/export_save_dialog.h"

#include "base/app_language.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/scaled_font.h"
#include "synthesis/export_destination.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvel {

ExportSaveDialog::ExportSaveDialog(const QString &baseName, QWidget *parent)
    : QFileDialog(parent), m_baseName(baseName), m_formatPopup(new QComboBox),
      m_postCheck(new QCheckBox)
{
    const AppLanguage &language = AppLanguage::shared();
    // The accessory goes into the dialog's own layout, which the desktop's
    // native dialog has no room for.
    prepareFilePanel(*this,
                     language.localized(QStringLiteral("別名で保存（形式・音量処理を選択できます）")));
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);

    auto *accessory = new QWidget;
    auto *column = new QVBoxLayout(accessory);
    column->setContentsMargins(18, 12, 18, 12);
    column->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *label = new QLabel(language.localized(QStringLiteral("形式:")));
    label->setFont(scaledFont(12));
    row->addWidget(label);
    for (const AudioExporter::Format f : AudioExporter::allCases())
        m_formatPopup->addItem(AudioExporter::rawValue(f)); // not translated
    m_formatPopup->setCurrentIndex(0);
    row->addWidget(m_formatPopup);
    row->addStretch();
    column->addLayout(row);
    m_postCheck->setText(
        language.localized(QStringLiteral("ノーマライズ + 前後フェード（リリース推奨）")));
    m_postCheck->setFont(scaledFont(12));
    m_postCheck->setChecked(true);
    column->addWidget(m_postCheck);
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());

    m_nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    m_fileList = findChild<QAbstractItemView *>(QStringLiteral("listView"));
    connect(m_formatPopup, &QComboBox::activated, this, &ExportSaveDialog::formatChanged);
    setName(ExportDestination::offeredName(m_baseName, format()));
}

AudioExporter::Format ExportSaveDialog::format() const
{
    const QList<AudioExporter::Format> formats = AudioExporter::allCases();
    const int row = m_formatPopup->currentIndex();
    return row >= 0 && row < formats.size() ? formats.at(row) : AudioExporter::Format::Wav;
}

void ExportSaveDialog::setFormat(AudioExporter::Format format)
{
    m_formatPopup->setCurrentIndex(int(AudioExporter::allCases().indexOf(format)));
    formatChanged();
}

bool ExportSaveDialog::postProcessing() const
{
    return m_postCheck->isChecked();
}

void ExportSaveDialog::formatChanged()
{
    // A name the user typed gives way to the base name with the new extension.
    setName(ExportDestination::offeredName(m_baseName, format()));
}

// The name field is set directly: selectFile leaves it alone while it has
// the focus, which is exactly when Return accepts the dialog. The file list's
// selection goes first: the dialog reads its files, and so its overwrite
// question, from that selection before the typed name, and setting the text
// while the field has no focus adds the new name's file to the selection
// without dropping the old one.
void ExportSaveDialog::setName(const QString &name)
{
    if (!m_nameField) {
        selectFile(name);
        return;
    }
    if (m_fileList && m_fileList->selectionModel())
        m_fileList->selectionModel()->clearSelection();
    m_nameField->setText(name);
}

QString ExportSaveDialog::destination() const
{
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return {};
    return ExportDestination::path(files.first(), format());
}

void ExportSaveDialog::accept()
{
    const QStringList files = selectedFiles();
    // An empty name or a folder's name is the dialog's own business (it
    // opens the folder); only a file name is corrected.
    if (!files.isEmpty() && m_nameField && !m_nameField->text().trimmed().isEmpty() &&
        !QFileInfo(files.first()).isDir()) {
        const QString chosen = files.first();
        const QString corrected = ExportDestination::path(chosen, format());
        if (corrected != chosen) {
            const QString typed = m_nameField->text();
            // Keep any folder part the user typed in front of the name.
            const qsizetype slash = typed.lastIndexOf(QLatin1Char('/'));
            setName(typed.left(slash + 1) + QFileInfo(corrected).fileName());
        }
    }
    QFileDialog::accept();
}

} // namespace orvel
