#pragma once

#include <QObject>
#include <QPointer>

namespace orvel {

class PianoRollViewModel;

// Keeps the editing model's live issues and note marks in step with the
// song: every change the check can see (the model's validation revision,
// the interface language, and a settings write that may change the voice
// ranges, which its owner reports) asks for one check on the next turn of
// the event loop, so an operation that writes the song several times is
// checked once.
// The model decides where the check runs (on a long song, in the
// background) and never checks one song twice, whoever else asks. The
// piano-roll view owns one while it shows the editor.
class LiveValidation : public QObject {
    Q_OBJECT

  public:
    // Asks for a check right away, as the editor does when it is shown.
    explicit LiveValidation(PianoRollViewModel &model, QObject *parent = nullptr);

    bool isPending() const { return m_pending; }
    // Asks for a check on the next turn of the event loop; the model checks
    // nothing when the issues shown are those of the song as it is then.
    void schedule();

  private:
    void run();

    QPointer<PianoRollViewModel> m_model;
    bool m_pending = false;
};

} // namespace orvel
