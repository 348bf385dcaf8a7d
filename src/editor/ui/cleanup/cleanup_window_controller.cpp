/*
 * Keeps one top-level window and changes what is in it. Each show builds a new state, attaches it
 * to the scheduler, wraps it in a new sheet and puts that in place of the last one. A press on a
 * report row travels through the jump function to the reveal function, if one is set. The sheet's
 * buttons and the window's own close control both only hide the window.
 */
#include "editor/ui/cleanup/cleanup_window_controller.h"

#include "base/app_language.h"
#include "base/ui/bring_forward.h"
#include "editor/cleanup/cleanup_sheet_state.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/cleanup/cleanup_sheet_view.h"
#include "validation/cleanup_policy_store.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// Closing keeps the window for the next show.
class CleanupWindow : public QWidget {
  public:
    CleanupWindow() : QWidget(nullptr, Qt::Window)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The title is set here once and again on each language change, since a window title does
        // not translate itself.
        retitle();
        QObject::connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { retitle(); });
    }

  protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Refusing the event leaves hiding as the only effect, so the window keeps its position
        // and its sheet.
        event->ignore();
        hide();
    }

  private:
    void retitle() { setWindowTitle(AppLanguage::shared().localized(QStringLiteral("歌詞と音符を自動で直す"))); }
};

} // namespace

// The policy store is borrowed, not owned: the destructor deletes the window and leaves the store
// alone.
CleanupWindowController::CleanupWindowController(CleanupRunScheduler::RunFunction run, CleanupPolicyStore *policies)
    : m_scheduler(std::move(run)), m_policies(policies ? policies : &CleanupPolicyStore::shared())
{
}

CleanupWindowController::~CleanupWindowController()
{
    // The window takes its sheet and the sheet's state with it. If no window was made, the pointer
    // is null and delete does nothing.
    delete m_window;
}

CleanupWindowController &CleanupWindowController::shared()
{
    // Never destroyed: the window lives until the application quits.
    static auto *controller = new CleanupWindowController;
    return *controller;
}

void CleanupWindowController::setReveal(Reveal reveal)
{
    // Rows look this up when pressed, so a change also reaches a sheet that is already open.
    m_reveal = std::move(reveal);
}

int CleanupWindowController::firstX(const QRect &available, int windowWidth)
{
    const int middle = available.x() + available.width() / 2;
    const int right = available.x() + available.width();
    // The smaller value wins, so the right margin goes before the offset. For a window 560 wide on
    // an area starting at 0, a width of 1920 gives min(1040, 1336) = 1040, and 1280 gives min(720,
    // 696) = 696.
    return std::min(middle + 80, right - windowWidth - 24);
}

void CleanupWindowController::makeWindow()
{
    m_window = new CleanupWindow;
    // The size comes before the placement, which is computed from the frame.
    m_window->resize(kWidth, kHeight);
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Centred, then moved right beside the piano roll. (A Wayland
    // compositor places windows itself and may ignore this.)
    const QRect available = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    const int y = available.y() + (available.height() - frame.height()) / 2;
    m_window->move(firstX(available, frame.width()), y);
}

void CleanupWindowController::show(PianoRollViewModel &model)
{
    if (!m_window)
        makeWindow();
    auto *state = new CleanupSheetState(model, *m_policies);
    m_scheduler.attach(*state);
    // The sheet may outlive the model. The guarded pointer turns null then, and a press does
    // nothing.
    QPointer<PianoRollViewModel> owner(&model);
    auto jump = [this, owner](const ConversionLogEntry &entry) {
        if (owner && m_reveal)
            m_reveal(entry.noteID, entry.tick, *owner);
    };
    auto *sheet = new CleanupSheetView(state, [this] { close(); }, jump);
    if (m_sheet) {
        // Deletion waits for the event loop, so the old sheet is hidden and taken out of the
        // layout now to leave the room to the new one.
        m_sheet->hide();
        m_sheet->deleteLater();
        m_window->layout()->removeWidget(m_sheet);
    }
    m_sheet = sheet;
    m_window->layout()->addWidget(sheet);
    bringForward(m_window);
}

void CleanupWindowController::close()
{
    if (m_window)
        m_window->hide();
}

CleanupSheetView *CleanupWindowController::sheet() const
{
    // Defined here because getting a plain pointer out of the QPointer needs the full type, which
    // the header only declares.
    return m_sheet;
}

} // namespace orvel
