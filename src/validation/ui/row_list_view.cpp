#include "validation/ui/row_list_view.h"

#include "base/text_scale.h"
#include "base/ui/studio_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace orvel {

RowListView::RowListView(QWidget *parent) : QListView(parent)
{
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Long lists are laid out a batch at a time between events, so a song
    // with many issues never stalls the window.
    setLayoutMode(QListView::Batched);
    setBatchSize(200);
    setSpacing(0);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &RowListView::relayoutRows);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void RowListView::setRowDelegate(RowDelegate *delegate)
{
    m_delegate = delegate;
    delegate->setPointer(&m_pointer);
    setItemDelegate(delegate);
    connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this, [this] { scheduleDelayedItemsLayout(); });
}

void RowListView::relayoutRows()
{
    if (m_delegate)
        m_delegate->dropHeights();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void RowListView::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(viewport());
        p.fillRect(event->rect(), StudioLook::color(StudioColor::StudioBackground));
    }
    QListView::paintEvent(event);
}

RowTarget RowListView::targetAt(const QPoint &point, QModelIndex *index) const
{
    *index = indexAt(point);
    if (!index->isValid() || !m_delegate)
        return {};
    return m_delegate->hitTest(*index, visualRect(*index), point);
}

void RowListView::updateRow(const QModelIndex &index)
{
    if (index.isValid())
        viewport()->update(visualRect(index));
}

void RowListView::track(const QPoint &point)
{
    QModelIndex index;
    const RowTarget target = targetAt(point, &index);
    if (index == m_pointer.hovered && target == m_pointer.hoveredTarget)
        return;
    updateRow(m_pointer.hovered);
    m_pointer.hovered = index;
    m_pointer.hoveredTarget = target;
    updateRow(index);
    const bool onButton = target.kind != RowTarget::Kind::none && target.kind != RowTarget::Kind::row;
    viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RowListView::mouseMoveEvent(QMouseEvent *event)
{
    track(event->position().toPoint());
}

void RowListView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    track(event->position().toPoint());
    m_pointer.pressed = m_pointer.hovered;
    m_pointer.pressedTarget = m_pointer.hoveredTarget;
    updateRow(m_pointer.pressed);
}

void RowListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    track(event->position().toPoint());
    const QPersistentModelIndex pressed = m_pointer.pressed;
    const RowTarget target = m_pointer.pressedTarget;
    m_pointer.pressed = QPersistentModelIndex();
    m_pointer.pressedTarget = {};
    updateRow(pressed);
    if (pressed.isValid() && pressed == m_pointer.hovered && target == m_pointer.hoveredTarget &&
        target.kind != RowTarget::Kind::none && m_delegate) {
        m_delegate->activate(pressed, target);
    }
}

void RowListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A second click is one more click, never an edit.
    mousePressEvent(event);
}

void RowListView::leaveEvent(QEvent *event)
{
    updateRow(m_pointer.hovered);
    m_pointer.hovered = QPersistentModelIndex();
    m_pointer.hoveredTarget = {};
    QListView::leaveEvent(event);
}

void RowListView::resizeEvent(QResizeEvent *event)
{
    if (m_delegate)
        m_delegate->dropHeights();
    QListView::resizeEvent(event);
}

} // namespace orvel
