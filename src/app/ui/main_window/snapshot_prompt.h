#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orvel {

class EditorController;

// "スナップショットを保存": the name field (optional) with 保存 and キャンセル.
// 保存 writes a manual snapshot under the name as typed; either button
// empties the name, so the next prompt starts blank.
class SnapshotPrompt : public QDialog {
    Q_OBJECT

  public:
    explicit SnapshotPrompt(EditorController &controller, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

  private:
    EditorController &m_controller;
    QLineEdit *m_name = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace orvel
