#pragma once

#include "model/piano_roll_tool.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QComboBox;

namespace orvel {

class AppState;
class EditorPopoverTracker;
class PianoRollEditRow;
class PianoRollViewModel;
class PopoverFrame;
class StudioSymbolButton;
class ToolButton;

// The piano-roll toolbar: row 1 holds the edit tools and the buttons of the
// toolbar's popovers (shortcut guide, note colour, MIDI input, scale assist,
// song settings), the record button and the preview instrument; row 2 the
// display switches and the pitch-curve and timing tools. It holds no song
// data; while one of its popovers is open the editing model knows, so the
// press that closes it never reaches the roll.
class PianoRollToolbar : public QWidget {
    Q_OBJECT

  public:
    enum class Popover { shortcuts, noteColor, midiInput, scaleAssist, songSettings };

    PianoRollToolbar(PianoRollViewModel &model, AppState &app, QWidget *parent = nullptr);

    ToolButton *toolButton(PianoRollTool tool) const;
    QAbstractButton *popoverButton(Popover popover) const;
    // Present only in real-time recording mode.
    StudioSymbolButton *recordButton() const { return m_record; }
    QComboBox *instrumentPicker() const { return m_instrument; }
    PianoRollEditRow *editRow() const { return m_editRow; }

    // The popover while it is shown, else none.
    PopoverFrame *shownPopover(Popover popover) const;
    void togglePopover(Popover popover);
    EditorPopoverTracker &popovers() const { return *m_popovers; }

    // The issue counter's press; the host opens the issues window.
    void setOnOpenIssues(std::function<void()> open);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    QWidget *makePopoverContent(Popover popover);
    void popoverClosed(Popover popover);
    void refresh();
    void refreshTools();

    PianoRollViewModel &m_model;
    AppState &m_app;
    EditorPopoverTracker *m_popovers = nullptr;
    QList<ToolButton *> m_tools;
    QMap<Popover, QAbstractButton *> m_popoverButtons;
    QMap<Popover, QPointer<PopoverFrame>> m_frames;
    StudioSymbolButton *m_record = nullptr;
    QComboBox *m_instrument = nullptr;
    PianoRollEditRow *m_editRow = nullptr;
};

} // namespace orvel
