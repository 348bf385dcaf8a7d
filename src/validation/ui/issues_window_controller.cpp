/*
 * Connects the editor, the alerts and the issues window. Both ways in, the plain show and a
 * stopped synthesis, end in the three-argument show, which builds a new IssuesWindowView and swaps
 * it into the kept window. The view gets its way back through hooks that call this controller, so
 * jumps go out by m_reveal and questions by ask. The hooks read those members when called, so a
 * reveal set later also reaches a view that is already open.
 */
#include "validation/ui/issues_window_controller.h"

#include "base/app_language.h"
#include "base/ui/bring_forward.h"
#include "editor/piano_roll_view_model.h"
#include "editor/synthesis_results/synthesis_stop.h"
#include "validation/ui/issues_alert_runner.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace orvel {

IssuesWindowController::IssuesWindowController(Reveal reveal, AlertRunner runAlert)
    : m_reveal(std::move(reveal)), m_runAlert(std::move(runAlert))
{
}

IssuesWindowController::~IssuesWindowController()
{
    delete m_window;
}

IssuesWindowController &IssuesWindowController::shared()
{
    // Lives as long as the process, like the window it keeps.
    static auto *controller = new IssuesWindowController;
    return *controller;
}

std::function<void(const ValidationIssue &)> IssuesWindowController::jumpFor(PianoRollViewModel &viewModel)
{
    // Holds the controller and the model by reference, so both must outlive the returned function.
    return [this, &viewModel](const ValidationIssue &issue) {
        if (m_reveal)
            m_reveal(issue.noteID ? issue.noteID : issue.jumpNoteID, issue.tick, viewModel);
    };
}

void IssuesWindowController::show(PianoRollViewModel &viewModel)
{
    show(viewModel, IssuesTab::issues, jumpFor(viewModel));
}

void IssuesWindowController::show(PianoRollViewModel &viewModel, IssuesTab initialTab,
                                  std::function<void(const ValidationIssue &)> onJump)
{
    IssuesWindowView::Hooks hooks;
    hooks.reveal = [this](std::optional<QUuid> noteID, std::optional<int64_t> tick, PianoRollViewModel &vm) {
        if (m_reveal)
            m_reveal(noteID, tick, vm);
    };
    hooks.runAlert = [this](const IssuesAlert &alert) { return ask(alert); };
    auto *view = new IssuesWindowView(viewModel, initialTab, std::move(onJump), std::move(hooks));

    // m_window is a QPointer, so it turns null if the window is ever destroyed and the next show
    // builds another.
    if (!m_window) {
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
        window->setObjectName(QStringLiteral("issuesWindow"));
        window->setWindowTitle(AppLanguage::shared().localized(QStringLiteral("問題一覧 / 変換ログ")));
        QObject::connect(&AppLanguage::shared(), &AppLanguage::languageChanged, window, [window] {
            window->setWindowTitle(AppLanguage::shared().localized(QStringLiteral("問題一覧 / 変換ログ")));
        });
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        window->setMinimumSize(kMinimumSize);
        window->resize(kFirstSize);
        // Placed at creation only, so later shows keep the user's position. With an available area
        // of 1920x1080 at the origin, the top left corner lands at (680, 310).
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), kFirstSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_window = window;
    }
    // Fresh content each time, so the initial tab and the filter start over.
    if (m_view) {
        // The old view stays a child of the window until the event loop deletes it, so it is
        // hidden at once. Deferring the deletion keeps it valid for any handler of its own still
        // running.
        m_window->layout()->removeWidget(m_view);
        m_view->hide();
        m_view->deleteLater();
    }
    m_window->layout()->addWidget(view);
    m_view = view;
    bringForward(m_window);
}

IssuesAlert::Role IssuesWindowController::ask(const IssuesAlert &alert) const
{
    return m_runAlert ? m_runAlert(alert) : execIssuesAlert(alert);
}

void IssuesWindowController::presentSynthesisStop(const QList<SynthesisGate::Problem> &problems,
                                                  PianoRollViewModel &viewModel, bool inOpenSong,
                                                  const LineSink &log)
{
    if (problems.isEmpty())
        return;
    // The fresh check comes first because the gate's marks are merged into its result. Problems of
    // another song must not mark the notes of this one.
    if (inOpenSong) {
        viewModel.refreshNoteIssues();
        // The gate's own marks stay on the notes the check left unmarked,
        // so the canvas shows every problem note until the next check.
        viewModel.setNoteIssues(SynthesisStop::withGateMarks(viewModel.noteIssues(), problems));
    }
    const bool offers = SynthesisStop::offersIssuesList(problems, inOpenSong, viewModel.document());
    const IssuesAlert alert = SynthesisStop::alert(problems, offers);
    // Logged before asking, since ask returns only when the user has answered.
    if (log) {
        for (const QString &line : SynthesisStop::logLines(problems))
            log(line);
    }
    // Accept opens the list only if the alert offered it; without the offer it just closes the
    // alert.
    if (ask(alert) != IssuesAlert::Role::accept || !offers)
        return;
    // A null id means the problem names no note, and is passed on as no value.
    const QUuid first = problems.first().noteID;
    if (m_reveal)
        m_reveal(first.isNull() ? std::nullopt : std::optional<QUuid>(first), std::nullopt, viewModel);
    show(viewModel);
}

IssuesWindowController::StopPresenter IssuesWindowController::stopPresenter(PianoRollViewModel &viewModel)
{
    return [this, &viewModel](const QList<SynthesisGate::Problem> &problems, bool inOpenSong, LineSink log) {
        presentSynthesisStop(problems, viewModel, inOpenSong, log);
    };
}

} // namespace orvel
