#pragma once

#include "synthesis/synthesis_gate.h"
#include "validation/issues_window/issues_tab.h"
#include "validation/ui/issues_window_view.h"

#include <QPointer>

#include <functional>

namespace orvel {

class PianoRollViewModel;

// The one issues window of the application and the synthesis-stop alert
// that leads to it. The window is made at the first show and kept for the
// rest of the process: closing it only hides it, and every show puts fresh
// content into the same window without moving it.
class IssuesWindowController
{
public:
    using Reveal = IssuesWindowView::Reveal;
    using AlertRunner = IssuesWindowView::AlertRunner;
    using LineSink = std::function<void(const QString &line)>;
    // What the editor calls when the pre-synthesis gate stops a run.
    using StopPresenter =
        std::function<void(const QList<SynthesisGate::Problem> &problems, bool problemsOfOpenSong, LineSink log)>;

    static constexpr QSize kFirstSize{560, 460};
    static constexpr QSize kMinimumSize{480, 380};

    // Without a runner the alerts are shown as modal message boxes.
    explicit IssuesWindowController(Reveal reveal = {}, AlertRunner runAlert = {});
    ~IssuesWindowController();
    IssuesWindowController(const IssuesWindowController &) = delete;
    IssuesWindowController &operator=(const IssuesWindowController &) = delete;

    // The application's controller, made on first use and kept.
    static IssuesWindowController &shared();

    // How jumps reach the piano roll; set once by the application.
    void setReveal(Reveal reveal) { m_reveal = std::move(reveal); }

    void show(PianoRollViewModel &viewModel, IssuesTab initialTab,
              std::function<void(const ValidationIssue &)> onJump);
    // The toolbar's opener: the issues tab, a row click revealing its issue.
    void show(PianoRollViewModel &viewModel);
    // The jump of a row: the issue's note, else its jump note, at its tick.
    std::function<void(const ValidationIssue &)> jumpFor(PianoRollViewModel &viewModel);

    // Logs the problems, asks the user and, on "open the list", reveals the
    // first problem note and shows the window on the issues tab. Returns
    // after the alert is answered; nothing happens for no problems.
    void presentSynthesisStop(const QList<SynthesisGate::Problem> &problems, PianoRollViewModel &viewModel,
                              bool inOpenSong, const LineSink &log);
    // presentSynthesisStop bound to one editing model, as the editor takes it.
    StopPresenter stopPresenter(PianoRollViewModel &viewModel);

    QWidget *window() const { return m_window; }
    IssuesWindowView *view() const { return m_view; }

private:
    IssuesAlert::Role ask(const IssuesAlert &alert) const;

    Reveal m_reveal;
    AlertRunner m_runAlert;
    QPointer<QWidget> m_window;
    QPointer<IssuesWindowView> m_view;
};

} // namespace orvel
