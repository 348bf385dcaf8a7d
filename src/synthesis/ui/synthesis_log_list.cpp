/*
 * Shows the log as a scrolled column of rows of differing heights, painted by the delegate. Rows
 * start at an estimated one-line height and are measured when they come into view or are asked
 * for, so a long log needs no full measuring. Model and delegate changes go through
 * invalidateFrom, which lowers m_validUpTo; ensureLayout later rebuilds the rows from there and
 * has to run before row positions are relied on. Mouse positions are turned into rows by rowAt and
 * leave as hoveredRowChanged and rowClicked.
 */
#include "synthesis/ui/synthesis_log_list.h"

#include "base/ui/quiet_scroll_bar.h"
#include "base/ui/studio_look.h"
#include "synthesis/synthesis_log_model.h"
#include "synthesis/ui/synthesis_log_delegate.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <utility>

namespace orvel {

// The model and the delegate are held by reference and must outlive the list.
SynthesisLogList::SynthesisLogList(SynthesisLogModel &model, SynthesisLogDelegate &delegate,
                                   QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model), m_delegate(delegate)
{
    setVerticalScrollBar(new QuietScrollBar(Qt::Vertical));
    // Without tracking, moves would arrive only while a button is held, and hovering would not
    // work.
    viewport()->setMouseTracking(true);
    // The list paints its own ground (the log frame's inset colour), so a
    // scroll moves the pixels already drawn and paints only the rows it
    // brings into view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The number column follows the log's length first: a wider one wraps
    // every row anew.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int) {
                m_delegate.setLineCount(m_model.rowCount());
                invalidateFrom(first);
            });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex &, int first, int) {
                m_delegate.setLineCount(m_model.rowCount());
                invalidateFrom(first);
            });
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_delegate.setLineCount(m_model.rowCount());
        // setLineCount drops heights only when the column width changes, so a reset has to drop
        // them itself.
        m_delegate.forgetHeights();
        invalidateFrom(0);
    });
    connect(&m_delegate, &SynthesisLogDelegate::heightsForgotten, this,
            [this](int fromRow) { invalidateFrom(fromRow); });
    connect(&m_delegate, &QAbstractItemDelegate::sizeHintChanged, this,
            [this](const QModelIndex &index) { rowHeightChanged(index.row()); });
    // The model may already hold lines, for which no signal will come.
    m_delegate.setLineCount(m_model.rowCount());
    invalidateFrom(0);
}

void SynthesisLogList::invalidateFrom(qsizetype row)
{
    // The mark only goes down until the next layout. If a wider number column invalidates from 0
    // and the insertion behind it then from 120, it stays at 0.
    m_validUpTo = std::min(m_validUpTo, std::max<qsizetype>(0, row));
    // Only rows from there on can look different.
    const int offset = verticalScrollBar()->value();
    const int top = row < m_rows.count() ? m_rows.top(row) - offset : m_rows.total() - offset;
    viewport()->update(QRect(0, std::max(0, top), viewport()->width(), viewport()->height()));
    // The scroll range follows at the end of this turn even when nothing paints.
    if (m_layoutQueued)
        return;
    // Several changes in one turn share one queued layout. The flag is cleared before ensureLayout
    // runs, so a change made during it can queue another.
    m_layoutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutQueued = false;
            ensureLayout();
        },
        Qt::QueuedConnection);
}

void SynthesisLogList::rowHeightChanged(int row)
{
    // One row changed (the copied badge takes room): only the rows after it
    // move.
    if (row < 0 || row >= m_rows.count() || row >= m_validUpTo) {
        // A row outside the valid layout has no height to correct. An invalid index arrives as row
        // -1 and invalidates everything.
        invalidateFrom(std::max(row, 0));
        return;
    }
    // measure skips rows marked as measured. It takes the height from the delegate's sizeHint, so
    // the delegate must have dropped its kept height before this is called.
    m_measured[row] = false;
    measure(row);
    updateScrollRange();
    viewport()->update();
}

void SynthesisLogList::ensureLayout() const
{
    const qsizetype rowCount = m_model.rowCount();
    if (m_validUpTo >= m_rows.count() && m_rows.count() == rowCount)
        return;
    // With 100 rows laid out, a change at row 40 and 120 rows now in the model, rows 0 to 39 keep
    // their heights and 80 estimates are appended.
    const qsizetype kept = std::min(m_validUpTo, rowCount);
    m_rows.truncate(kept);
    m_measured.resize(kept);
    const int estimate = m_delegate.oneLineHeight();
    for (qsizetype row = kept; row < rowCount; ++row)
        m_rows.append(estimate);
    m_measured.resize(rowCount, false);
    // The largest value means that every row is valid. It is set before the scroll range changes,
    // so a call coming back into ensureLayout finds the work done.
    m_validUpTo = std::numeric_limits<qsizetype>::max();
    updateScrollRange();
}

// Returns whether the row's height changed, not whether it was measured. The scroll range is left
// to the callers, which can update it once for many rows.
bool SynthesisLogList::measure(qsizetype row) const
{
    if (m_measured.at(row))
        return false;
    m_measured[row] = true;
    const int height =
        m_delegate.sizeHint(QStyleOptionViewItem(), m_model.index(int(row))).height();
    if (height == m_rows.height(row))
        return false;
    m_rows.setHeight(row, height);
    return true;
}

bool SynthesisLogList::measureFrom(int offset) const
{
    bool changed = false;
    const int bottom = offset + viewport()->height();
    // The top is read anew for each row, because a wrapped row pushes the next ones down. In a
    // viewport of 100 with estimates of 23, five rows seem visible; if the first turns out 64
    // high, only three are measured. measure stands before the || so that it runs for each of
    // them.
    for (qsizetype row = m_rows.firstRowBelow(offset);
         row < m_rows.count() && m_rows.top(row) < bottom; ++row)
        changed = measure(row) || changed;
    return changed;
}

bool SynthesisLogList::measureLastPage() const
{
    bool changed = false;
    const int page = viewport()->height();
    int shown = 0;
    // Goes upwards and adds up heights, since how many rows fill the last page is known only once
    // they are measured.
    for (qsizetype row = m_rows.count() - 1; row >= 0 && shown < page; --row) {
        changed = measure(row) || changed;
        shown += m_rows.height(row);
    }
    return changed;
}

void SynthesisLogList::updateScrollRange() const
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setSingleStep(QFontMetrics(SynthesisLogDelegate::lineFont()).height());
    // Rows of 1000 in a page of 300 give a maximum of 700; rows that fit give 0. Qt pulls the
    // current value into the new range.
    bar->setRange(0, std::max(0, m_rows.total() - page));
}

QRect SynthesisLogList::rowRect(int row) const
{
    ensureLayout();
    if (row < 0 || row >= m_rows.count())
        return {};
    // A visible row above this one may wrap and move it, so those are measured first. The offset
    // is read afterwards, because a new range can change it.
    if (measureFrom(verticalScrollBar()->value()))
        updateScrollRange();
    measure(row);
    const int offset = verticalScrollBar()->value();
    return {0, m_rows.top(row) - offset, viewport()->width(), m_rows.height(row)};
}

std::optional<int> SynthesisLogList::rowAt(const QPoint &point) const
{
    ensureLayout();
    // While a button is held, moves and releases arrive from outside the viewport too, and those
    // must not hit a row.
    if (!viewport()->rect().contains(point))
        return std::nullopt;
    if (measureFrom(verticalScrollBar()->value()))
        updateScrollRange();
    const std::optional<qsizetype> row = m_rows.rowAt(point.y() + verticalScrollBar()->value());
    return row ? std::optional<int>(int(*row)) : std::nullopt;
}

void SynthesisLogList::scrollToLast()
{
    ensureLayout();
    // Measured before the jump, as a maximum built on estimates would fall short of the end when
    // the last lines wrap.
    if (measureLastPage())
        updateScrollRange();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

bool SynthesisLogList::viewportEvent(QEvent *event)
{
    // No move event follows once the pointer has left, so the hover has to be cleared here.
    if (event->type() == QEvent::Leave)
        Q_EMIT hoveredRowChanged(std::nullopt);
    return QAbstractScrollArea::viewportEvent(event);
}

void SynthesisLogList::paintEvent(QPaintEvent *event)
{
    ensureLayout();
    // Rows shown for the first time are measured; a row that wraps pushes
    // the ones after it down, and a list that was at its end stays there.
    QScrollBar *bar = verticalScrollBar();
    // Both values are 0 when all rows fit; such a list doesn't count as at its end and is measured
    // from the top.
    const bool atEnd = bar->value() > 0 && bar->value() == bar->maximum();
    if (atEnd ? measureLastPage() : measureFrom(bar->value())) {
        updateScrollRange();
        if (atEnd)
            bar->setValue(bar->maximum());
    }
    QPainter painter(viewport());
    // Read only now, since keeping the list at its end may have moved the bar.
    const int offset = bar->value();
    const QRect exposed = event->rect();
    // The viewport is marked opaque, so Qt doesn't clear it; the ground beside and below the rows
    // has to be filled here.
    painter.fillRect(exposed, StudioLook::color(StudioColor::StudioInset));
    const int width = viewport()->width();
    QStyleOptionViewItem option;
    option.initFrom(viewport());
    for (qsizetype row = m_rows.firstRowBelow(exposed.top() + offset); row < m_rows.count(); ++row) {
        const int top = m_rows.top(row) - offset;
        if (top > exposed.bottom())
            break;
        option.rect = QRect(0, top, width, m_rows.height(row));
        m_delegate.paint(&painter, option, m_model.index(int(row)));
    }
}

void SynthesisLogList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new width wraps lines anew (the delegate forgets its heights and
    // says so); a new height only changes the page.
    m_delegate.setRowWidth(viewport()->width());
    // Needed for a change of height alone, when setRowWidth returns early and no signal leads to a
    // new layout.
    updateScrollRange();
}

void SynthesisLogList::scrollContentsBy(int dx, int dy)
{
    // Scrolling down by 20 arrives as dy = -20: the pixels move up and only the strip uncovered at
    // the bottom is painted.
    viewport()->scroll(dx, dy);
}

void SynthesisLogList::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT hoveredRowChanged(rowAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

void SynthesisLogList::mousePressEvent(QMouseEvent *event)
{
    // A press with another button clears the remembered row, so it can't end in a click.
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint()) : std::nullopt;
    event->accept();
}

void SynthesisLogList::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release ends the press, whether or not it becomes a click.
    const std::optional<int> pressed = std::exchange(m_pressedRow, std::nullopt);
    // A click needs press and release on the same row. The check of pressed matters: two empty
    // rows would compare equal, and there would be no row to emit.
    if (event->button() == Qt::LeftButton && pressed && rowAt(event->position().toPoint()) == pressed)
        Q_EMIT rowClicked(*pressed);
    event->accept();
}

} // namespace orvel
