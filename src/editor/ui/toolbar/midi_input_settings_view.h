#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QVBoxLayout;

namespace orvel {

class MIDIInputManager;
class StudioLabel;

// The MIDI input popover: what a played key does, which source feeds the
// editor, a rescan, and the last note that arrived. All state is the
// manager's; the view redraws whenever it changes, also while open.
class MIDIInputSettingsView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 340;

    explicit MIDIInputSettingsView(MIDIInputManager &midi, QWidget *parent = nullptr);

    QAbstractButton *rescanButton() const { return m_rescan; }
    QList<QAbstractButton *> modeRows() const { return m_modeRows; }
    QList<QAbstractButton *> sourceRows() const { return m_sourceRows; }
    // The "no device" notice, present while there is no source.
    QWidget *emptyState() const { return m_empty; }
    // Present once a note has arrived.
    QString lastInputText() const;
    QWidget *lastInputRow() const { return m_lastInput; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void rebuildSources();
    void refreshModes();
    void refreshLastInput();

    MIDIInputManager &m_midi;
    QAbstractButton *m_rescan = nullptr;
    QList<QAbstractButton *> m_modeRows;
    QVBoxLayout *m_sources = nullptr;
    QList<QAbstractButton *> m_sourceRows;
    QWidget *m_empty = nullptr;
    QWidget *m_lastInput = nullptr;
    StudioLabel *m_lastInputLabel = nullptr;
};

} // namespace orvel
