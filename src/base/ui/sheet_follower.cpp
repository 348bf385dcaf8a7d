/*
 * Moves window-modal dialogs to the place SheetFrame works out from their window. watchApplication
 * puts a filter on the application, which gives a sheet its follower when it shows; follow does
 * the same for one sheet directly. A follower is a child of its sheet, filters the events of sheet
 * and window, and answers the relevant ones by calling place.
 */
#include "base/ui/sheet_follower.h"

#include "base/sheet_frame.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace orvel {

namespace {

bool isSheet(const QWidget *widget)
{
    return widget->isWindow() && widget->windowModality() == Qt::WindowModal && widget->parentWidget();
}

// Spots sheets as they show, once each.
class SheetWatcher : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // The follower is a direct child of the sheet, so finding one there means the sheet is
            // already followed.
            if (isSheet(widget) && !widget->findChild<SheetFollower *>(QString(), Qt::FindDirectChildrenOnly))
                SheetFollower::follow(widget);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SheetFollower::watchApplication()
{
    // Becomes null when the application deletes the watcher, so a later application object can be
    // watched anew.
    static QPointer<SheetWatcher> watcher;
    if (watcher || !qApp)
        return;
    watcher = new SheetWatcher(qApp);
    qApp->installEventFilter(watcher);
}

void SheetFollower::follow(QWidget *sheet)
{
    if (!sheet || !sheet->parentWidget())
        return;
    new SheetFollower(sheet);
}

SheetFollower::SheetFollower(QWidget *sheet)
    : QObject(sheet), m_sheet(sheet), m_window(sheet->parentWidget()->window())
{
    sheet->installEventFilter(this);
    m_window->installEventFilter(this);
    // A sheet met during its Show event is already visible and is placed at once.
    if (sheet->isVisible())
        place();
}

bool SheetFollower::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window && (type == QEvent::Move || type == QEvent::Resize))
        place();
    else if (watched == m_sheet && (type == QEvent::Show || type == QEvent::Resize))
        place();
    return QObject::eventFilter(watched, event);
}

void SheetFollower::place()
{
    if (!m_sheet || !m_window || !m_sheet->isVisible())
        return;
    const QScreen *screen = m_window->screen();
    const QRect visible = screen ? screen->availableGeometry() : QRect();
    // A window's geometry is its content's, below the title bar; a sheet's
    // position is its frame's.
    const QRect frame = SheetFrame::placed(m_window->geometry(), m_sheet->frameGeometry().size(), visible);
    if (frame.topLeft() != m_sheet->frameGeometry().topLeft())
        m_sheet->move(frame.topLeft());
}

} // namespace orvel
