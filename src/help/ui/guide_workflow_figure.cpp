/*
 * Lays out a row of step tiles, each with a caption below and a chevron between neighbours, by
 * hand instead of through a layout. The constructor creates the children once and keeps them in
 * three parallel lists, where one index means the same step. Sizes are not stored: tile size and
 * caption widths are worked out from the current text scale and fonts whenever they are needed.
 * GuideStripLayout::fit turns them into column and connector widths, both when a height is asked
 * for and when place() moves the children, so the two must pass it the same inputs.
 */
#include "help/ui/guide_workflow_figure.h"

#include "base/text_scale.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/guide_figures.h"
#include "help/guide_strip_layout.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvel {

GuideWorkflowFigure::GuideWorkflowFigure(QWidget *parent)
    : RoundedBox(10, StudioColor::StudioPanel, 1.0,
                 RoundedBox::Outline{StudioColor::StudioSubtleFill, 1.0, 1.0}, parent)
{
    setObjectName(QStringLiteral("guideWorkflowFigure"));
    const auto &steps = GuideFigures::workflowSteps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto *tile = new RoundedBox(9, StudioColor::StudioRaised, 1.0,
                                    RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 1.0},
                                    this);
        tile->setObjectName(QStringLiteral("workflowTile"));
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        auto *symbol = new SymbolLabel(QString::fromLatin1(steps[i].icon), 18,
                                       StudioColor::StudioAccent, tile);
        symbol->setAlignment(Qt::AlignCenter);
        tileLayout->addWidget(symbol);
        m_tiles.append(tile);

        auto *caption = new StudioLabel(QString::fromUtf8(steps[i].label),
                                        StudioLabel::Text::LookedUp, 12,
                                        StudioColor::StudioTextTertiary, this);
        caption->setObjectName(QStringLiteral("workflowCaption"));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_captions.append(caption);
        // A chevron stands between two steps, so n steps give n - 1 chevrons, and chevron i
        // follows tile i.
        if (i + 1 < steps.size()) {
            auto *chevron = new SymbolLabel(QStringLiteral("chevron.compact.right"), 15,
                                            StudioColor::StudioTextFaint, this);
            chevron->setObjectName(QStringLiteral("workflowChevron"));
            chevron->setAlignment(Qt::AlignCenter);
            m_connectors.append(chevron);
        }
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize GuideWorkflowFigure::tileSize() const
{
    const TextScale &scale = TextScale::shared();
    return {int(scale.fontSize(58)), int(scale.fontSize(48))};
}

// Width of each caption on one line, rounded up. A column of exactly this width then survives the
// floor in rowHeight() and place() and needs no wrapping: 61.3 becomes 62 and stays 62.
QList<double> GuideWorkflowFigure::captionWidths() const
{
    QList<double> widths;
    for (const StudioLabel *caption : m_captions)
        widths.append(std::ceil(QFontMetricsF(caption->font()).horizontalAdvance(caption->text())));
    return widths;
}

// Height of tile, gap and the tallest caption. `columnWidths` needs an entry for each caption. A
// caption wider than its floored column is measured wrapped; the 100000 is only a height that
// wrapped text won't reach.
int GuideWorkflowFigure::rowHeight(const QList<double> &columnWidths) const
{
    int captionHeight = 0;
    for (qsizetype i = 0; i < m_captions.size(); ++i) {
        StudioLabel *caption = m_captions[i];
        const int width = int(std::floor(columnWidths[i]));
        const bool wrap = captionWidths()[i] > width;
        const int h = wrap ? QFontMetrics(caption->font())
                                 .boundingRect(QRect(0, 0, width, 100000),
                                               Qt::TextWordWrap | Qt::AlignHCenter,
                                               caption->text())
                                 .height()
                           : caption->fontMetrics().height();
        captionHeight = std::max(captionHeight, h);
    }
    return tileSize().height() + kColumnSpacing + captionHeight;
}

// Must fit the strip just as place() does, or the captions would be cut off or leave a gap.
// Padding counts on both sides: a width of 600 leaves 600 - 28 = 572 for the strip.
int GuideWorkflowFigure::heightForWidth(int width) const
{
    const GuideStripLayout strip =
        GuideStripLayout::fit(captionWidths(), tileSize().width(), width - 2 * kPadding);
    return rowHeight(strip.columnWidths) + 2 * kPadding;
}

QSize GuideWorkflowFigure::sizeHint() const
{
    return {600, heightForWidth(600)};
}

// Six bare tiles without connectors, so tiles 58 wide give 6 * 58 + 28 = 376. The 6 is written out
// and has to follow the number of steps.
QSize GuideWorkflowFigure::minimumSizeHint() const
{
    return {6 * tileSize().width() + 2 * kPadding, 0};
}

void GuideWorkflowFigure::resizeEvent(QResizeEvent *event)
{
    RoundedBox::resizeEvent(event);
    place();
}

// No layout manages the children, so whatever may change a caption's size has to lead to place()
// here. Qt posts LayoutRequest to the parent when a visible child's size hint changes.
bool GuideWorkflowFigure::event(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutRequest ||
        event->type() == QEvent::LanguageChange)
        place();
    return RoundedBox::event(event);
}

void GuideWorkflowFigure::place()
{
    const QSize tile = tileSize();
    const int available = width() - 2 * kPadding;
    const GuideStripLayout strip = GuideStripLayout::fit(captionWidths(), tile.width(), available);
    const int row = rowHeight(strip.columnWidths);
    // x stays fractional and is rounded only for each move, so rounding errors don't add up along
    // the row. With a 62-wide column and a 58-wide tile the first tile lands at 14 + 2 = 16, and x
    // goes on to 76.
    double x = kPadding;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const double column = strip.columnWidths[i];
        m_tiles[i]->setFixedSize(tile);
        m_tiles[i]->move(int(std::lround(x + (column - tile.width()) / 2)), kPadding);
        StudioLabel *caption = m_captions[i];
        caption->setWordWrap(strip.wrapped);
        // Floored as in rowHeight(), so the caption wraps at the width its height was measured
        // for.
        const int captionWidth = int(std::floor(column));
        caption->setGeometry(int(std::lround(x)), kPadding + tile.height() + kColumnSpacing,
                             captionWidth, row - tile.height() - kColumnSpacing);
        x += column;
        if (i < m_connectors.size()) {
            SymbolLabel *chevron = m_connectors[i];
            const int slot = int(std::floor(strip.connectorWidth));
            // A chevron that would be cut off is hidden, but x still moves on by the connector's
            // width, so the later columns keep their places.
            chevron->setVisible(slot >= chevron->sizeHint().width());
            chevron->setGeometry(int(std::lround(x)), kPadding, slot, tile.height());
            x += strip.connectorWidth;
        }
    }
}

} // namespace orvel
