#pragma once

#include <QList>
#include <QWidget>

namespace orvel {

class GuideDemoClock;
class GuideDemoTile;

// The tools section's five looping demos (pencil, arrow, resize, eraser,
// scissors) in a grid of as many columns of at least 250 points as fit,
// 14 points apart. Its height follows its width.
class GuideToolDemos : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kSpacing = 14;

    explicit GuideToolDemos(GuideDemoClock *clock = nullptr, QWidget *parent = nullptr);

    QList<GuideDemoTile *> tiles() const { return m_tiles; }
    int columns() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

  private:
    void place();
    // Tile width and the height of each grid row for a width.
    QList<int> rowHeights(int width, int *tileWidth) const;

    QList<GuideDemoTile *> m_tiles;
};

// The f0 section's brush demo: one tile drawing a pitch curve.
GuideDemoTile *makeGuideF0BrushDemo(GuideDemoClock *clock = nullptr);

} // namespace orvel
