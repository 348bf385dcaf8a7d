#pragma once

#include "base/ui/studio_label.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class QComboBox;
class QSpinBox;

namespace orvel {

class AutoSaveManager;

// The autosave settings panel of the history sheet's popover: the interval,
// the number of automatic snapshots kept (1 to 1000, stepping by 5), and the
// time of the last autosave or why autosave is failing. Every change goes
// straight into the manager, which stores autosave.json and restarts its timer.
class AutoSaveSettingsView : public QWidget {
    Q_OBJECT

  public:
    explicit AutoSaveSettingsView(AutoSaveManager &autoSave, QWidget *parent = nullptr);

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    QComboBox *intervalPicker() const { return m_interval; }
    QSpinBox *generationsField() const { return m_generations; }
    StudioLabel *lastSaveLabel() const { return m_lastSave; }
    StudioLabel *errorLabel() const { return m_error; }
    // Stores a typed or stepped generation count, held to 1...1000.
    void commitGenerations(qint64 value);
    void refresh();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    AutoSaveManager &m_autoSave;
    QComboBox *m_interval = nullptr;
    QSpinBox *m_generations = nullptr;
    StudioLabel *m_lastSave = nullptr;
    StudioLabel *m_error = nullptr;
    bool m_refreshing = false;
};

} // namespace orvel
