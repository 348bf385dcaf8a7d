#pragma once

#include <QObject>
#include <QPointer>

namespace orvel {

class PianoRollViewModel;

// Keeps the editing model's live issues and note marks in step with the
// song: every change the check can see (the model's validation revision)
// schedules one refresh on the next turn of the event loop, so an operation
// that writes the song several times is checked once. The piano-roll view
// owns one while it shows the editor.
class LiveValidation : public QObject {
    Q_OBJECT

  public:
    // Refreshes once right away, as the editor does when it is shown.
    explicit LiveValidation(PianoRollViewModel &model, QObject *parent = nullptr);

    bool isPending() const { return m_pending; }

  private:
    void schedule();
    void run();

    QPointer<PianoRollViewModel> m_model;
    bool m_pending = false;
};

} // namespace orvel
