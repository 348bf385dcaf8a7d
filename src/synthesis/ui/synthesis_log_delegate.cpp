/*
 * Measures and paints log rows from the same fonts, widths and wrapping, so the height sizeHint
 * gives is the height paint fills. The width left for a line is the row width less padding, number
 * column and, on the copied row, the badge. When the row width, number column, text size or
 * language changes, the kept heights are dropped and heightsForgotten tells the view to lay out
 * again. Heights come back one row at a time, when sizeHint is next asked.
 */
#include "synthesis/ui/synthesis_log_delegate.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "synthesis/log_line_kind.h"
#include "synthesis/synthesis_log_model.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel {

namespace {

// Plain leaves the switch and shares the fallback colour with a number that matches no kind, which
// the cast in paint could let through.
StudioColor lineColor(LogLineKind kind)
{
    switch (kind) {
    case LogLineKind::Error:
        return StudioColor::StudioDanger;
    case LogLineKind::Warning:
        return StudioColor::StudioWarning;
    case LogLineKind::Success:
        return StudioColor::StudioSuccess;
    case LogLineKind::Plain:
        break;
    }
    return StudioColor::StudioTextTertiary;
}

// Lays a line out at `width`, breaking at word boundaries and, for a word
// longer than the row (a path, say), anywhere.
qreal layoutLine(QTextLayout &layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Keeps the shaped text, so that paint can draw the layout straight after this without shaping
    // it again.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Positions are relative to the layout's own origin; y ends as the sum of the line
        // heights, which is the height returned.
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

// Used both for measuring in refreshFonts and for drawing in paint, so the kept badge width stays
// that of the text drawn.
QString badgeText()
{
    return AppLanguage::shared().localized(QStringLiteral("コピー済"));
}

} // namespace

SynthesisLogDelegate::SynthesisLogDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // Fonts come before heights here and in both handlers: a listener of heightsForgotten may
    // measure at once and must find the new metrics.
    refreshFonts();
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        refreshFonts();
        forgetHeights();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        refreshFonts();
        forgetHeights();
    });
}

QFont SynthesisLogDelegate::lineFont()
{
    QFont font = scaledFont(14);
    font.setStyleHint(QFont::Monospace);
    font.setFamilies({QStringLiteral("monospace"), QStringLiteral("Noto Sans Mono CJK JP")});
    return font;
}

QFont SynthesisLogDelegate::badgeFont()
{
    return scaledFont(12);
}

void SynthesisLogDelegate::refreshFonts()
{
    // The line font must be set before refreshNumberColumn, which measures digits in it. That
    // call's result can be ignored, since the two signal handlers drop all heights anyway and the
    // constructor has none yet.
    m_lineFont = lineFont();
    m_badgeFont = badgeFont();
    m_badgeWidth = QFontMetrics(m_badgeFont).horizontalAdvance(badgeText());
    refreshNumberColumn();
}

int SynthesisLogDelegate::numberColumnWidth(const QFont &font, int largest)
{
    // Every number up to `largest` fits in as many of the widest digit as it
    // has digits, whatever digits it is made of.
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    // An empty log counts as one digit. With a widest digit of 8.5, 999 lines need 25.5, so the
    // minimum of 32 stands; 12345 lines need 42.5, rounded up to 43.
    const qsizetype digits = QString::number(std::max(largest, 1)).size();
    return std::max(kNumberColumn, int(std::ceil(digit * qreal(digits))));
}

bool SynthesisLogDelegate::refreshNumberColumn()
{
    const int width = numberColumnWidth(m_lineFont, m_lineCount);
    // Stores the new width and compares it with the old one in a single step.
    return std::exchange(m_numberColumn, width) != width;
}

void SynthesisLogDelegate::setLineCount(int count)
{
    if (count == m_lineCount)
        return;
    m_lineCount = count;
    // A longer log usually keeps its column width, and then the heights measured so far stay
    // valid.
    if (refreshNumberColumn())
        forgetHeights();
}

void SynthesisLogDelegate::setRowWidth(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    forgetHeights();
}

void SynthesisLogDelegate::setHoveredRow(std::optional<int> row)
{
    // Hovering changes only the tint, never a height, so nothing is forgotten; repainting is left
    // to the caller.
    m_hovered = row;
}

// Resets the heights of the row losing the badge and the row gaining it. No signal is emitted
// here, so a view that keeps its own heights has to learn of the change through sizeHintChanged.
void SynthesisLogDelegate::setCopiedRow(std::optional<int> row)
{
    // The badge takes room from the line on its row, which may wrap anew.
    if (m_copied && *m_copied < m_heights.size())
        m_heights[*m_copied] = 0;
    m_copied = row;
    if (m_copied && *m_copied < m_heights.size())
        m_heights[*m_copied] = 0;
}

void SynthesisLogDelegate::forgetHeights(int fromRow)
{
    // With ten heights kept, fromRow 3 leaves rows 0 to 2. A row past the end drops nothing, yet
    // the signal still goes out.
    if (fromRow <= 0)
        m_heights.clear();
    else if (fromRow < m_heights.size())
        m_heights.resize(fromRow);
    Q_EMIT heightsForgotten(std::max(fromRow, 0));
}

int SynthesisLogDelegate::oneLineHeight() const
{
    return QFontMetrics(m_lineFont).height() + kPadding.top() + kPadding.bottom() + kRowSpacing;
}

int SynthesisLogDelegate::textWidth(int row) const
{
    // At a row width of 400 and a column of 32 this leaves 400 - 6 - 6 - 32 - 8 = 348; a badge 40
    // wide cuts it to 300. The floor of 20 keeps the layout width positive in a very narrow list.
    int width = m_width - kPadding.left() - kPadding.right() - m_numberColumn - kGap;
    if (m_copied == row)
        width -= kGap + m_badgeWidth;
    return std::max(width, 20);
}

int SynthesisLogDelegate::measure(const QString &line, int width) const
{
    const QFontMetrics metrics(m_lineFont);
    // Most log lines fit on one line; only longer ones are laid out.
    if (metrics.horizontalAdvance(line) <= width)
        return metrics.height();
    QTextLayout layout(line, m_lineFont);
    return int(std::ceil(layoutLine(layout, width)));
}

QSize SynthesisLogDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int row = index.row();
    if (row >= m_heights.size())
        m_heights.resize(row + 1, 0);
    // Taken only after the resize, which may move the storage. A measured height includes 5 of
    // padding and spacing, so it can't be mistaken for the 0 of an unmeasured row.
    int &height = m_heights[row];
    if (height == 0) {
        const QString line = index.data(Qt::DisplayRole).toString();
        height = measure(line, textWidth(row)) + kPadding.top() + kPadding.bottom() + kRowSpacing;
    }
    return {m_width, height};
}

void SynthesisLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    const int row = index.row();
    // Leaves the spacing at the bottom of the row untinted.
    const QRect area = option.rect.adjusted(0, 0, 0, -kRowSpacing);
    // The list paints its rows with one painter, so the pen, font and render hint set here must
    // not carry over.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_hovered == row) {
        QColor tint = StudioLook::color(StudioColor::StudioAccent);
        tint.setAlphaF(0.10f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(area), 3, 3);
        painter->fillPath(shape, tint);
    }
    const QRect inner = area.marginsRemoved(kPadding);

    const QFontMetrics metrics(m_lineFont);
    painter->setFont(m_lineFont);
    painter->setPen(StudioLook::color(StudioColor::StudioTextFaint));
    // One text line high, so the number stands beside the first line of a wrapped row.
    const QRect numberCell(inner.left(), inner.top(), m_numberColumn, metrics.height());
    painter->drawText(numberCell, Qt::AlignRight | Qt::AlignTop,
                      QString::number(index.data(SynthesisLogModel::NumberRole).toInt()));

    const QString line = index.data(Qt::DisplayRole).toString();
    const auto kind = LogLineKind(index.data(SynthesisLogModel::KindRole).toInt());
    painter->setPen(StudioLook::color(lineColor(kind)));
    const int width = textWidth(row);
    const QPointF origin(inner.left() + m_numberColumn + kGap, inner.top());
    // Must stay the same test as in measure, with the same width; otherwise a row could be drawn
    // wrapped in the height of a single line.
    if (metrics.horizontalAdvance(line) <= width) {
        painter->drawText(QRectF(origin, QSizeF(width, metrics.height())),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line);
    } else {
        QTextLayout layout(line, m_lineFont);
        layoutLine(layout, width);
        layout.draw(painter, origin);
    }

    if (m_copied == row) {
        painter->setFont(m_badgeFont);
        painter->setPen(StudioLook::color(StudioColor::StudioSuccess));
        // QRect's right edge is its left plus width minus 1, hence the extra 1. With inner.right()
        // at 393 and a badge of 40, the cell runs from 353 to 393.
        const QRect badge(inner.right() - m_badgeWidth, inner.top(), m_badgeWidth + 1,
                          metrics.height());
        painter->drawText(badge, Qt::AlignRight | Qt::AlignVCenter, badgeText());
    }
    painter->restore();
}

} // namespace orvel
