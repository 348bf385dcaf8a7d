/*
 * Arranges the five tool demos in a grid whose number of columns depends on the width, without a
 * QLayout. rowHeights does the measuring for both heightForWidth and place, so the height asked
 * for matches the height the tiles are given. All the tiles are handed the same clock.
 */
#include "help/ui/guide_tool_demos.h"

#include "help/guide_demo_frames.h"
#include "help/guide_figures.h"
#include "help/ui/guide_demo_tile.h"

#include <QEvent>

#include <algorithm>

namespace orvel {

using GuideDemoFrames::Demo;

GuideToolDemos::GuideToolDemos(GuideDemoClock *clock, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("guideToolDemos"));
    const Demo demos[] = {Demo::Pencil, Demo::Arrow, Demo::Resize, Demo::Eraser, Demo::Scissors};
    const auto &texts = GuideFigures::toolDemoTiles();
    // Tiles and texts are paired by index alone, so the order of the demos above must match that
    // of toolDemoTiles, and both must have five entries.
    for (int i = 0; i < 5; ++i)
        m_tiles.append(new GuideDemoTile(demos[i], QString::fromUtf8(texts[i].title),
                                         QString::fromUtf8(texts[i].caption),
                                         GuideDemoFrames::kPeriod, clock, this));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask heightForWidth and would keep the preferred
    // height at other widths.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int GuideToolDemos::columns() const
{
    return GuideDemoFrames::demoColumns(width());
}

QList<int> GuideToolDemos::rowHeights(int width, int *tileWidth) const
{
    const int columns = GuideDemoFrames::demoColumns(width);
    // Takes the gaps off before dividing: with a spacing of 10, three columns in 320 give (320 -
    // 20) / 3 = 100. Pixels lost to rounding stay empty at the right, and the lower bound of 1
    // covers widths too small for the gaps.
    const int tile = std::max(1, (width - kSpacing * (columns - 1)) / columns);
    if (tileWidth)
        *tileWidth = tile;
    QList<int> heights;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int h = m_tiles[i]->heightForWidth(tile);
        const int height = h > 0 ? h : m_tiles[i]->sizeHint().height();
        // The first tile of a row opens a new entry and the others can only raise it. Heights of
        // 80, 95 and 90 in two columns give rows of 95 and 90.
        if (i % columns == 0)
            heights.append(height);
        else
            heights.last() = std::max(heights.last(), height);
    }
    return heights;
}

int GuideToolDemos::heightForWidth(int width) const
{
    const QList<int> heights = rowHeights(width, nullptr);
    int total = 0;
    for (int h : heights)
        total += h;
    // Gaps lie only between rows, so three rows count two; without tiles the count stays at 0.
    return total + kSpacing * int(std::max<qsizetype>(0, heights.size() - 1));
}

QSize GuideToolDemos::sizeHint() const
{
    return {514, heightForWidth(514)};
}

QSize GuideToolDemos::minimumSizeHint() const
{
    // The minimum height is left at 0 because the height needed depends on the width.
    return {100, 0};
}

void GuideToolDemos::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool GuideToolDemos::event(QEvent *event)
{
    // A new text size or language changes the captions' heights.
    if (event->type() == QEvent::LayoutRequest) {
        // The children are not in a layout, so their requests arrive here. The parent is told that
        // the height may differ, and the tiles are placed at once because a resize need not
        // follow.
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void GuideToolDemos::place()
{
    int tile = 0;
    const QList<int> heights = rowHeights(width(), &tile);
    const int columns = GuideDemoFrames::demoColumns(width());
    int y = 0;
    for (qsizetype i = 0; i < m_tiles.size(); ++i) {
        const int row = int(i) / columns, column = int(i) % columns;
        // Moves down only at the start of a row after the first, by the height of the row just
        // finished. Tiles in a row all get the row's height, so their lower edges line up.
        if (column == 0 && row > 0)
            y += heights[row - 1] + kSpacing;
        m_tiles[i]->setGeometry(column * (tile + kSpacing), y, tile, heights[row]);
    }
}

// No parent is passed, so the caller takes ownership of the tile.
GuideDemoTile *makeGuideF0BrushDemo(GuideDemoClock *clock)
{
    const GuideFigures::DemoTile texts = GuideFigures::f0BrushTile();
    return new GuideDemoTile(Demo::F0Brush, QString::fromUtf8(texts.title),
                             QString::fromUtf8(texts.caption), GuideDemoFrames::kPeriod, clock);
}

} // namespace orvel
