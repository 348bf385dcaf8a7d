#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace orvel {

class PianoRollViewModel;
class PopoverFrame;

// Tells the editing model while one of the editor's popovers is open, so
// the canvas ignores presses meanwhile. Opening sets the flag; it is cleared
// one event-loop turn after the last popover hid, so the press that closed
// it has been handled (and dropped) first. Each popover swallows that press
// (no mouse replay).
class EditorPopoverTracker : public QObject {
    Q_OBJECT

  public:
    EditorPopoverTracker(PianoRollViewModel &model, QObject *parent = nullptr);

    // Follows the popover from now on; call before showing it.
    void track(PopoverFrame *popover);
    // The popover is being shown.
    void opened();
    bool anyOpen() const;
    // The bar holding the popovers left the screen.
    void barHidden();

  private:
    void closedOne();

    PianoRollViewModel &m_model;
    QList<QPointer<PopoverFrame>> m_popovers;
};

} // namespace orvel
