/*
 * Keeps the place of the rows in one vector of tops, filled from the first row down. A change goes
 * through remeasureFrom(), which cuts the vector at the first row that can move, queues a review
 * and, in a visible list, starts the timed slices; geometry queries call measure() before they
 * index by row. paintEvent() records in m_drawn what the rows showed, and review() compares the
 * rows in view with those records to choose what to repaint. The mouse handlers keep their state
 * in m_pointer, which the delegate reads.
 */
#include "validation/ui/row_list_view.h"

#include "base/text_scale.h"
#include "base/ui/studio_look.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace orvel {

namespace {

// A slice of the layout leaves most of a 120 Hz frame to the rest of the
// window.
constexpr qint64 kSliceNs = 3'000'000;

} // namespace

RowListView::RowListView(QWidget *parent) : QListView(parent), m_slices([this] { return measureSlice(); })
{
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    // The rows are laid out by the point; the wheel scrolls by points too.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
    viewport()->setAutoFillBackground(false);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &RowListView::relayoutRows);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, viewport(),
            qOverload<>(&QWidget::update));
}

void RowListView::setModel(QAbstractItemModel *model)
{
    // The lambdas connected below have this view as their receiver; left connected, the old model
    // would go on cutting the rows measured for the new one.
    if (QAbstractItemModel *old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QListView::setModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { remeasureFrom(0); });
        connect(model, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                    // Only rows from the upper end of the move shift: moving row 5 to 2 keeps the
                    // heights of rows 0 and 1.
                    remeasureFrom(std::min(start, row));
                });
    }
    remeasureFrom(0);
}

void RowListView::setRowDelegate(RowDelegate *delegate)
{
    m_delegate = delegate;
    // The delegate must not be null. It keeps the address of this view's pointer state, so it
    // serves one list: a second would replace the address.
    delegate->setPointer(&m_pointer);
    setItemDelegate(delegate);
    connect(delegate, &QAbstractItemDelegate::sizeHintChanged, this,
            [this](const QModelIndex &index) { remeasureFrom(index.isValid() ? index.row() : 0); });
    remeasureFrom(0);
}

void RowListView::setUniformRowHeights(bool uniform)
{
    m_uniform = uniform;
    remeasureFrom(0);
}

void RowListView::relayoutRows()
{
    // Cached heights go first, or the rows would be measured as before. The full update below also
    // reaches rows whose place and content come out equal, which a review passes over.
    if (m_delegate)
        m_delegate->dropHeights();
    remeasureFrom(0);
    viewport()->update();
}

int RowListView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

bool RowListView::isLayingOut() const
{
    // m_tops holds one entry more than the rows measured: {0, 20, 50} means two rows, so with
    // three in the model one still waits.
    return static_cast<int>(m_tops.size()) - 1 < rowCount();
}

void RowListView::remeasureFrom(int row)
{
    row = std::max(0, row);
    // The top of `row` depends only on the rows above it, so it is kept: row 3 leaves four tops,
    // or three measured heights. A row not yet measured cuts nothing.
    if (row + 1 < static_cast<int>(m_tops.size()))
        m_tops.resize(row + 1);
    // Both widths start anew only with the first row. m_rowWidth may then grow with the size
    // hints, while m_measuredWidth stays the viewport's width for resizeEvent() to compare.
    if (row == 0) {
        m_rowWidth = viewport()->width();
        m_measuredWidth = viewport()->width();
    }
    // What moved or changed is drawn again once it is measured again.
    reviewFrom(row);
    if (isVisible() && isLayingOut())
        m_slices.start();
}

void RowListView::reviewRows()
{
    reviewFrom(0);
}

void RowListView::reviewFrom(int row)
{
    // Changes in one burst share a single queued review, which starts from the smallest row
    // number: calls for rows 40 and 12 give one review from 12.
    m_reviewFrom = std::min(m_reviewFrom, row);
    if (m_reviewPending)
        return;
    m_reviewPending = true;
    QMetaObject::invokeMethod(this, &RowListView::review, Qt::QueuedConnection);
}

void RowListView::review()
{
    m_reviewPending = false;
    const int from = std::exchange(m_reviewFrom, INT_MAX);
    // A list shown again is drawn whole.
    if (!isVisible() || !model()) {
        m_drawn.clear();
        return;
    }
    const int offset = verticalOffset();
    const int page = viewport()->height();
    measureInView();
    const int count = static_cast<int>(m_tops.size()) - 1;
    // The search runs over the bottoms: with tops {0, 20, 20, 50} and offset 20 it gives row 2,
    // passing the row that ends at the offset and the one with no height.
    auto first = std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), offset);
    for (int row = static_cast<int>(first - m_tops.cbegin()) - 1; row < count; ++row) {
        const int top = m_tops[row];
        if (top - offset >= page)
            break;
        const int height = m_tops[row + 1] - top;
        if (height == 0)
            continue;
        const QRect rect(0, top - offset, viewport()->width(), height);
        const auto drawn = m_drawn.find(top);
        if (drawn == m_drawn.end() || drawn->second.height != height || drawn->second.width != m_rowWidth) {
            viewport()->update(rect);
            continue;
        }
        const QModelIndex index = model()->index(row, 0, rootIndex());
        const QVariant content = m_delegate ? m_delegate->drawnContent(index) : QVariant();
        if (!content.isValid()) {
            if (row >= from)
                viewport()->update(rect);
        } else if (content != drawn->second.content) {
            viewport()->update(m_delegate->changedArea(index, drawn->second.content, content, rect));
        }
    }
    // Below the last row: rows drawn there before are gone.
    const int end = m_tops.back();
    // Only when all rows are measured is the last entry the bottom of the list. With an end at 300
    // and a last record reaching 340, the view is repainted from 300 down.
    if (count == rowCount() && end - offset < page && !m_drawn.empty()) {
        const auto last = std::prev(m_drawn.end());
        if (last->first + last->second.height > end)
            viewport()->update(QRect(0, std::max(0, end - offset), viewport()->width(), page));
    }
}

// Callers switch off one of the two goals: a row of -1 leaves only y to reach, and a y of -1 only
// the row. The const holds because the members it changes are mutable.
void RowListView::measure(int row, int y, qint64 budgetNs) const
{
    const int count = rowCount();
    int measured = static_cast<int>(m_tops.size()) - 1;
    if (measured > count) {
        m_tops.resize(static_cast<size_t>(count) + 1);
        measured = count;
    }
    if (measured >= count || (measured > row && m_tops.back() >= y))
        return;
    QAbstractItemDelegate *delegate = itemDelegate();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QElapsedTimer clock;
    if (budgetNs >= 0)
        clock.start();
    m_tops.reserve(static_cast<size_t>(count) + 1);
    while (measured < count && (measured <= row || m_tops.back() < y)) {
        int height = 0;
        if (m_uniform && measured > 0) {
            height = m_tops[1] - m_tops[0];
        } else if (delegate) {
            const QSize hint = delegate->sizeHint(option, model()->index(measured, 0, rootIndex()));
            m_rowWidth = std::max(m_rowWidth, hint.width());
            height = std::max(0, hint.height());
        }
        m_tops.push_back(m_tops.back() + height);
        ++measured;
        // The clock is read only when the count is a multiple of eight: from 13 rows measured,
        // first at 16. So a slice gets some rows done even when they are slow.
        if (budgetNs >= 0 && measured % 8 == 0 && clock.nsecsElapsed() > budgetNs)
            break;
    }
}

void RowListView::measureInView() const
{
    measure(-1, verticalOffset() + viewport()->height());
}

bool RowListView::measureSlice()
{
    // Taken up again when the list shows.
    if (!isVisible())
        return false;
    measure(-1, INT_MAX, kSliceNs);
    // The scroll bar is drawn again only when it must reach further, or
    // once the rows are all measured.
    if (!isLayingOut() || m_tops.back() - viewport()->height() > verticalScrollBar()->maximum())
        updateGeometries();
    return isLayingOut();
}

void RowListView::updateGeometries()
{
    const int page = viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    // While rows wait, the range reaches as far as the rows measured, and
    // no less far than before: the list stays where it is scrolled.
    const int maximum = isLayingOut() ? std::max(bar->maximum(), m_tops.back() - page)
                                      : std::max(0, m_tops.back() - page);
    bar->setPageStep(page);
    // setRange() pulls the value into the range, so a cut m_tops must not shorten it early: with a
    // maximum of 9000, a page of 400 and 600 points measured, it stays 9000, not 200.
    bar->setRange(0, maximum);
    horizontalScrollBar()->setRange(0, 0);
    // QAbstractItemView is called directly because QListView's version would set the ranges from
    // its own layout.
    QAbstractItemView::updateGeometries();
}

QSize RowListView::viewportSizeHint() const
{
    return {m_rowWidth, m_tops.back()};
}

int RowListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

QRect RowListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    const int row = index.row();
    if (row >= rowCount())
        return {};
    // Measures down to this row at once, with no time budget, so a far row can take long.
    // m_tops[row + 1] is sure to exist only after it.
    measure(row, -1);
    return {0, m_tops[row] - verticalOffset(), m_rowWidth, m_tops[row + 1] - m_tops[row]};
}

QModelIndex RowListView::indexAt(const QPoint &point) const
{
    const int y = point.y() + verticalOffset();
    if (point.x() < 0 || point.x() >= m_rowWidth || y < 0 || !model())
        return {};
    // A row that ends exactly at y does not hold the point, so measuring goes one further: with y
    // at 20 and tops {0, 20}, a row 1 is measured and found.
    measure(-1, y + 1);
    // The first row whose bottom lies below the point.
    const auto below = std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), y);
    if (below == m_tops.cend())
        return {};
    return model()->index(static_cast<int>(below - m_tops.cbegin()) - 1, 0, rootIndex());
}

void RowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (!rect.isValid())
        return;
    const int page = viewport()->height();
    const int top = rect.top() + verticalOffset();
    const int bottom = top + rect.height();
    int value = verticalOffset();
    switch (hint) {
    case PositionAtTop:
        value = top;
        break;
    case PositionAtBottom:
        value = bottom - page;
        break;
    case PositionAtCenter:
        value = top - (page - rect.height()) / 2;
        break;
    case EnsureVisible:
        // A row wholly in view moves nothing. One taller than the page shows its top: with a page
        // of 100, a row from 300 to 450 gives min(300, 350).
        if (top < value)
            value = top;
        else if (bottom > value + page)
            value = std::min(top, bottom - page);
        break;
    }
    // visualRect() may have measured further than the bar reaches; without the new range,
    // setValue() would stop at the old maximum.
    updateGeometries();
    verticalScrollBar()->setValue(value);
}

void RowListView::doItemsLayout()
{
    // The rows that moved are marked for drawing where they were
    // invalidated; only the scroll range is renewed here.
    measureInView();
    if (isVisible() && isLayingOut())
        m_slices.start();
    updateGeometries();
}

void RowListView::reset()
{
    QAbstractItemView::reset();
    remeasureFrom(0);
}

void RowListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (parent == rootIndex())
        remeasureFrom(start);
    QAbstractItemView::rowsInserted(parent, start, end);
}

void RowListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    if (parent == rootIndex())
        remeasureFrom(start);
}

void RowListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // Cuts from the first changed row with no regard to bottomRight, since a new height there
    // moves the rows below as well.
    if (topLeft.isValid() && topLeft.parent() == rootIndex())
        remeasureFrom(topLeft.row());
}

void RowListView::paintEvent(QPaintEvent *event)
{
    const QRect area = event->rect();
    const QRegion &region = event->region();
    {
        // The inner scope ends this painter before the second one opens below, as a widget takes
        // one active painter at a time.
        QPainter p(viewport());
        p.fillRect(area, StudioLook::color(StudioColor::StudioBackground));
    }
    // What the region drawn covers no longer shows what was drawn there;
    // rows out of view are forgotten.
    const int offset = verticalOffset();
    const QRect view = viewport()->rect();
    std::map<int, DrawnRow> covered;
    // Records that the region touches move to `covered` for the check of partly drawn rows below;
    // it++ steps on before extract() takes the node away.
    for (auto it = m_drawn.begin(); it != m_drawn.end();) {
        const QRect shown(0, it->first - offset, it->second.width, it->second.height);
        const bool drawnOver = region.intersects(shown);
        if (drawnOver || !shown.intersects(view)) {
            auto node = m_drawn.extract(it++);
            if (drawnOver)
                covered.insert(std::move(node));
        } else {
            ++it;
        }
    }
    QAbstractItemDelegate *delegate = itemDelegate();
    if (!delegate || !model())
        return;
    measure(-1, offset + area.bottom() + 1);
    const int count = static_cast<int>(m_tops.size()) - 1;
    auto first = std::upper_bound(m_tops.cbegin() + 1, m_tops.cend(), offset + area.top());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QPainter painter(viewport());
    for (int row = static_cast<int>(first - m_tops.cbegin()) - 1; row < count; ++row) {
        const int top = m_tops[row] - offset;
        if (top > area.bottom())
            break;
        const int height = m_tops[row + 1] - m_tops[row];
        if (height == 0)
            continue;
        option.rect = QRect(0, top, m_rowWidth, height);
        if (!region.intersects(option.rect))
            continue;
        const QModelIndex index = model()->index(row, 0, rootIndex());
        QVariant content = m_delegate ? m_delegate->drawnContent(index) : QVariant();
        const QRegion exposed = region & option.rect;
        if (m_delegate)
            m_delegate->paintRow(&painter, option, index, content, exposed.boundingRect());
        else
            delegate->paint(&painter, option, index);
        // A row drawn only in part shows its content only if the rest of
        // it showed the same.
        bool whole = QRegion(option.rect & view).subtracted(region).isEmpty();
        // A partly drawn row still counts as whole if its old record has the same size and the
        // change lies inside the region. Otherwise it gets no record, and the review, finding
        // none, has all of it drawn: a strip of 10 points is not enough when the change lies
        // elsewhere in the row.
        if (!whole) {
            const auto before = covered.find(m_tops[row]);
            if (before != covered.end() && before->second.height == height && before->second.width == m_rowWidth) {
                const QVariant &was = before->second.content;
                whole = !content.isValid() || was == content ||
                        (m_delegate->changedArea(index, was, content, option.rect) & view).subtracted(region).isEmpty();
            }
        }
        if (whole)
            m_drawn[m_tops[row]] = {height, m_rowWidth, std::move(content)};
        else
            reviewFrom(row);
    }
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
    // The old row is marked before its index is overwritten. Painting comes later, so both rows
    // are drawn with the new state.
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
    // The rows may have scrolled under a pointer that did not move, and the press must take the
    // part now under it.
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
    // Copied and cleared before activate() runs, so that no press is left over, whatever the
    // action does to the rows.
    const QPersistentModelIndex pressed = m_pointer.pressed;
    const RowTarget target = m_pointer.pressedTarget;
    m_pointer.pressed = QPersistentModelIndex();
    m_pointer.pressedTarget = {};
    updateRow(pressed);
    // A press and a release on empty space also compare equal, so the index and the kind are
    // checked as well.
    if (pressed.isValid() && pressed == m_pointer.hovered && target == m_pointer.hoveredTarget &&
        target.kind != RowTarget::Kind::none && m_delegate) {
        m_delegate->activate(pressed, target);
    }
}

// Qt sends a double click in place of the second press; without this, the release after it would
// find nothing pressed.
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
    // Rows are as tall as their texts wrap at the list's width; a change of
    // height alone moves nothing.
    if (viewport()->width() != m_measuredWidth) {
        if (m_delegate)
            m_delegate->dropHeights();
        remeasureFrom(0);
    }
    QAbstractItemView::resizeEvent(event);
}

void RowListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    if (isLayingOut())
        m_slices.start();
}

void RowListView::scrollContentsBy(int dx, int dy)
{
    // QListView's own scrolling is passed over, as the layout is not its own. Records in m_drawn
    // are keyed by list coordinates, so a scroll leaves their keys right.
    QAbstractItemView::scrollContentsBy(dx, dy);
}

} // namespace orvel
