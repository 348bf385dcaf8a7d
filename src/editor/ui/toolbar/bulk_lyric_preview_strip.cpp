/*
 * Draws the lyrics as a row of equal cells, scrolled by a hidden horizontal bar whose value is the
 * offset in pixels. New lyrics and resizes recompute the bar's range, the wheel moves its value,
 * and a changed value repaints the viewport. Painting takes its index range from visibleCells(),
 * so its cost follows the width on screen and not the number of notes.
 */
#include "editor/ui/toolbar/bulk_lyric_preview_strip.h"

#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace orvel {

BulkLyricPreviewStrip::BulkLyricPreviewStrip(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(kCellHeight + 2 * kMargin);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, viewport(), qOverload<>(&QWidget::update));
}

void BulkLyricPreviewStrip::setLyrics(QStringList lyrics)
{
    m_lyrics = std::move(lyrics);
    updateRange();
    viewport()->update();
}

QString BulkLyricPreviewStrip::cellText(const QString &lyric)
{
    return lyric.isEmpty() ? QStringLiteral("・") : lyric;
}

QSize BulkLyricPreviewStrip::sizeHint() const
{
    return {440, kCellHeight + 2 * kMargin};
}

void BulkLyricPreviewStrip::updateRange()
{
    // The last cell has no gap after it: 3 lyrics need 16 + 3 × 20 - 2 = 74 pixels. The sum is
    // made in 64 bits and cut to the int range only when it is handed to the scroll bar.
    const qint64 content = 2 * kMargin + qint64(m_lyrics.size()) * (kCellWidth + kSpacing) -
                           (m_lyrics.isEmpty() ? 0 : kSpacing);
    const qint64 overflow = std::max<qint64>(0, content - viewport()->width());
    horizontalScrollBar()->setRange(0, int(std::min<qint64>(overflow, std::numeric_limits<int>::max())));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(kCellWidth + kSpacing);
}

std::pair<qsizetype, qsizetype> BulkLyricPreviewStrip::visibleCells() const
{
    const int offset = horizontalScrollBar()->value();
    const int pitch = kCellWidth + kSpacing;
    // At offset 100 and width 440, first is 92 / 20 = 4 and last is 532 / 20 + 1 = 27, so cells 4
    // to 26 are painted, cut ones at the edges included. Both ends are held to the list's size, so
    // an empty list gives an empty range.
    const qsizetype first = std::max(0, (offset - kMargin) / pitch);
    const qsizetype last = (offset + viewport()->width() - kMargin) / pitch + 1;
    return {std::min(first, m_lyrics.size()), std::min(last, m_lyrics.size())};
}

void BulkLyricPreviewStrip::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void BulkLyricPreviewStrip::wheelEvent(QWheelEvent *event)
{
    // Pixel deltas are used as they are; otherwise a usual wheel notch of 120 becomes 60 pixels,
    // which is three cells.
    const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() / 2 : event->pixelDelta();
    // A plain vertical wheel scrolls the strip sideways too; a horizontal movement wins when both
    // are present.
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - step);
    event->accept();
}

void BulkLyricPreviewStrip::paintCells(QPainter &p)
{
    const int offset = horizontalScrollBar()->value();
    const auto [first, last] = visibleCells();
    // This tint is fixed, unlike the other colours here, which come from the palette.
    const QColor filled = [] {
        QColor c(0x7A, 0x5D, 0xC0);
        c.setAlphaF(0.3f);
        return c;
    }();
    const QColor field = StudioLook::color(StudioColor::StudioRaised);
    const QColor primary = StudioLook::color(StudioColor::StudioText);
    const QColor tertiary = StudioLook::color(StudioColor::StudioTextFaint);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(scaledFont(11));
    for (qsizetype i = first; i < last; ++i) {
        const QRectF cell(kMargin + double(i) * (kCellWidth + kSpacing) - offset, kMargin, kCellWidth,
                          kCellHeight);
        const QString &lyric = m_lyrics[i];
        QPainterPath shape;
        shape.addRoundedRect(cell, 3, 3);
        p.fillPath(shape, lyric.isEmpty() ? field : filled);
        p.setPen(lyric.isEmpty() ? tertiary : primary);
        p.drawText(cell, Qt::AlignCenter, cellText(lyric));
    }
}

void BulkLyricPreviewStrip::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(frame, StudioLook::color(StudioColor::StudioRaised));
    // The clip keeps cells from spilling over the rounded corners. It is dropped again before the
    // frame is stroked, so the line is drawn whole and on top of the cells.
    p.save();
    p.setClipPath(frame);
    paintCells(p);
    p.restore();
    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
    p.drawPath(frame);
}

} // namespace orvel
