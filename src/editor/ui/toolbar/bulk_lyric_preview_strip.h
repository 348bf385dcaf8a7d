#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

namespace orvel {

// The bulk lyric sheet's strip of the track's present lyrics: one cell per
// note (18 × 20 points, 2 apart, 8 points of margin), "・" for an empty lyric.
// It scrolls sideways without showing a scroll bar and paints only the
// cells in view, so a track of any length opens at once.
class BulkLyricPreviewStrip : public QAbstractScrollArea {
    Q_OBJECT

  public:
    static constexpr int kCellWidth = 18;
    static constexpr int kCellHeight = 20;
    static constexpr int kSpacing = 2;
    static constexpr int kMargin = 8;

    explicit BulkLyricPreviewStrip(QWidget *parent = nullptr);

    void setLyrics(QStringList lyrics);
    const QStringList &lyrics() const { return m_lyrics; }
    // The first and one-past-last cell that the current scroll shows.
    std::pair<qsizetype, qsizetype> visibleCells() const;
    // What a cell shows.
    static QString cellText(const QString &lyric);
    // Paints the visible cells into `painter` (the viewport's paint).
    void paintCells(QPainter &painter);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

  private:
    void updateRange();

    QStringList m_lyrics;
};

} // namespace orvel
