#pragma once

#include "synthesis/audio_exporter.h"

#include <QFileDialog>

class QAbstractItemView;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace orvel {

// The save dialog of "save as": a file dialog with a row for the format
// (WAV, M4A, AIFF, FLAC) and a checkbox for normalising and fading. It
// starts on WAV with the checkbox on and the take's own name. Choosing a
// format puts the base name with that format's extension into the name
// field. Accepting first puts the real destination into the name field
// (whatever follows the last full stop becomes the format's extension), so
// the dialog's own overwrite question names the file that would be
// replaced.
class ExportSaveDialog : public QFileDialog {
    Q_OBJECT

  public:
    explicit ExportSaveDialog(const QString &baseName, QWidget *parent = nullptr);

    // The format at the pop-up's selected row; WAV without a selection.
    AudioExporter::Format format() const;
    void setFormat(AudioExporter::Format format);
    bool postProcessing() const;

    QComboBox *formatPopup() const { return m_formatPopup; }
    QCheckBox *postCheck() const { return m_postCheck; }
    QLineEdit *nameField() const { return m_nameField; }

    // The destination as the dialog would give it now.
    QString destination() const;

  public Q_SLOTS:
    void accept() override;

  private:
    void formatChanged();
    void setName(const QString &name);

    QString m_baseName;
    QComboBox *m_formatPopup;
    QCheckBox *m_postCheck;
    QLineEdit *m_nameField = nullptr;
    QAbstractItemView *m_fileList = nullptr; // its selection model is the detail view's too
};

} // namespace orvel
