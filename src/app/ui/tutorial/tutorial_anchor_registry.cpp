/*
 * Finds the widgets tagged with an anchor in one window and reports where they are. anchors()
 * measures afresh on each call; watching adds an application-wide event filter and scroll bar
 * connections that start a zero timer. When the timer fires, refresh() compares the new map with
 * m_last and signals a difference. startWatching() and stopWatching() must be paired, since a
 * count decides when the filter goes in and out.
 */
#include "app/ui/tutorial/tutorial_anchor_registry.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDynamicPropertyChangeEvent>
#include <QScrollBar>
#include <QTimer>

namespace orvel {

namespace {

// The object name under which forWindow() finds an existing registry again.
constexpr const char *kRegistryName = "orvelTutorialAnchorRegistry";

std::optional<TutorialAnchor> anchorOf(const QWidget *widget)
{
    const QVariant tag = widget->property(kTutorialAnchorProperty);
    if (!tag.isValid())
        return std::nullopt;
    return TutorialAnchors::fromRawValue(tag.toString());
}

} // namespace

void tutorialAnchor(QWidget *carrier, std::optional<TutorialAnchor> anchor)
{
    if (!carrier)
        return;
    // Setting an invalid QVariant removes a dynamic property. That too sends
    // DynamicPropertyChange, so a watching registry notices a removed tag.
    carrier->setProperty(kTutorialAnchorProperty,
                         anchor ? QVariant(TutorialAnchors::rawValue(*anchor)) : QVariant());
}

TutorialAnchorRegistry::TutorialAnchorRegistry(QWidget *window)
    : QObject(window), m_window(window), m_refresh(new QTimer(this))
{
    setObjectName(QLatin1String(kRegistryName));
    // A zero, single-shot timer gathers a burst of events into one refresh, after the widgets have
    // handled them.
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &TutorialAnchorRegistry::refresh);
}

TutorialAnchorRegistry &TutorialAnchorRegistry::forWindow(QWidget *window)
{
    QWidget *top = window->window();
    auto *registry =
        top->findChild<TutorialAnchorRegistry *>(QLatin1String(kRegistryName), Qt::FindDirectChildrenOnly);
    if (!registry)
        registry = new TutorialAnchorRegistry(top);
    return *registry;
}

QList<QWidget *> TutorialAnchorRegistry::carriers() const
{
    QList<QWidget *> found;
    // findChildren walks the tree depth first, parents before children, so
    // its order is the widget tree's order.
    const QList<QWidget *> all = m_window->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        // Dialogs can be children of the window yet are windows of their own; their controls are
        // left out.
        if (widget->window() == m_window && anchorOf(widget))
            found.append(widget);
    }
    return found;
}

TutorialAnchorMap TutorialAnchorRegistry::anchors() const
{
    TutorialAnchorMap map;
    for (QWidget *carrier : carriers()) {
        // Visibility is judged relative to the window, so controls still count while the window
        // itself is not shown.
        if (!carrier->isVisibleTo(m_window))
            continue;
        const QRectF frame(QPointF(carrier->mapTo(m_window, QPoint(0, 0))), QSizeF(carrier->size()));
        mergeTutorialAnchors(map, {{*anchorOf(carrier), frame}});
    }
    return map;
}

void TutorialAnchorRegistry::startWatching()
{
    if (m_watchers++ > 0)
        return;
    // The starting point for comparison: the first signal comes with the first difference from
    // this map, so a new watcher reads anchors() itself.
    m_last = anchors();
    // One filter for the whole application: carriers come and go (cards are
    // rebuilt when tracks change), so filters on the carriers alone would
    // miss the ones made later.
    qApp->installEventFilter(this);
    for (QWidget *carrier : carriers())
        followScrolling(carrier);
}

void TutorialAnchorRegistry::stopWatching()
{
    // A surplus call stops at the zero test and cannot push the count below 0. With two watchers,
    // the first stop goes from 2 to 1 and returns.
    if (m_watchers == 0 || --m_watchers > 0)
        return;
    qApp->removeEventFilter(this);
    m_refresh->stop();
    for (const QPointer<QObject> &bar : std::as_const(m_scrollBars)) {
        if (bar)
            disconnect(bar, nullptr, this, nullptr);
    }
    // Emptied so that the next start connects the bars again.
    m_scrollBars.clear();
}

// Sees the events of the whole application, so it sorts by type first and by window second. It
// returns false throughout and so takes no event from its receiver.
bool TutorialAnchorRegistry::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DynamicPropertyChange:
        if (static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() != kTutorialAnchorProperty)
            break;
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ChildRemoved:
    case QEvent::ParentChange:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == m_window)
            scheduleRefresh();
        break;
    default:
        break;
    }
    return false;
}

void TutorialAnchorRegistry::scheduleRefresh()
{
    if (!m_refresh->isActive())
        m_refresh->start();
}

void TutorialAnchorRegistry::refresh()
{
    if (m_watchers == 0)
        return;
    const QList<QWidget *> found = carriers();
    for (QWidget *carrier : found)
        followScrolling(carrier);
    TutorialAnchorMap now = anchors();
    // Also ends a circle: a handler that moves a widget in this window causes a Move event and
    // another refresh, which finds equal rectangles and stays quiet.
    if (now == m_last)
        return;
    m_last = std::move(now);
    Q_EMIT anchorsChanged();
}

void TutorialAnchorRegistry::followScrolling(QWidget *carrier)
{
    // A scroll area that paints its own content moves no widget when it
    // scrolls; its scroll bars say so instead.
    for (QWidget *up = carrier->parentWidget(); up && up != m_window; up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up);
        if (!area)
            continue;
        // The walk goes on past the first scroll area, so nested ones are followed too. The list
        // keeps repeated refreshes from connecting a bar twice.
        for (QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (!bar || m_scrollBars.contains(bar))
                continue;
            m_scrollBars.append(bar);
            connect(bar, &QAbstractSlider::valueChanged, this, &TutorialAnchorRegistry::scheduleRefresh);
        }
    }
}

} // namespace orvel
