#pragma once

#include "model/scale_assist_mode.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QMenu;
class QPushButton;

namespace orvel {

class PianoRollViewModel;
class StudioLabel;

// The scale-assist popover: the mode, root and scale type, the scale-only
// keyboard and a key from the circle of fifths, all read from and written
// straight to the editing model.
class ScaleAssistView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 360;

    explicit ScaleAssistView(PianoRollViewModel &model, QWidget *parent = nullptr);

    QList<QAbstractButton *> modeButtons() const { return m_modeButtons; }
    QComboBox *rootPicker() const { return m_root; }
    QComboBox *scaleTypePicker() const { return m_scaleType; }
    QPushButton *allKeysButton() const { return m_allKeys; }
    QPushButton *scaleOnlyButton() const { return m_scaleOnly; }
    QString keyboardHelp() const;
    QPushButton *keyMenuButton() const { return m_keyButton; }
    // Chooses the key with `fifths` as the menu does.
    void chooseKey(int64_t fifths);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void refresh();

    PianoRollViewModel &m_model;
    QList<QAbstractButton *> m_modeButtons;
    StudioLabel *m_modeHelp = nullptr;
    QComboBox *m_root = nullptr;
    QComboBox *m_scaleType = nullptr;
    QPushButton *m_allKeys = nullptr;
    QPushButton *m_scaleOnly = nullptr;
    StudioLabel *m_keyboardHelp = nullptr;
    QPushButton *m_keyButton = nullptr;
};

} // namespace orvel
