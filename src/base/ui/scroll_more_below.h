#pragma once

#include "base/studio_palette.h"

#include <QWidget>

#include <optional>

class QAbstractScrollArea;
class QScrollArea;

namespace orvel {

class StudioLabel;

// A vertical scroll area that tells the user when more content waits below:
// while the content is taller than the area a hint row takes its place under
// it, and while there is more to scroll to the hint shows and the last 10
// points of the area fade out. Scrolled to the end, the hint turns
// transparent but keeps its height, so the layout stays steady. The hint's
// background is a colour of the look, and follows it when the look changes.
class ScrollMoreBelow : public QWidget {
    Q_OBJECT

  public:
    ScrollMoreBelow(QWidget *content, std::optional<int> maxHeight, StudioColor hintBackground,
                    QWidget *parent = nullptr);
    // The same around a view that scrolls by itself (a list of many rows
    // that lays out only what it shows). Its vertical scroll should go by
    // pixel: the content height is read from its scroll bar.
    ScrollMoreBelow(QAbstractScrollArea *view, std::optional<int> maxHeight, StudioColor hintBackground,
                    QWidget *parent = nullptr);

    // Content taller than the area by more than one point. Nothing is
    // measured yet while the area's height is 0.
    static bool overflows(double frameHeight, double contentHeight);
    static bool moreBelow(double frameHeight, double contentHeight, double scrolled);

    bool hintPresent() const;
    bool hintVisible() const;
    bool fadeShown() const;
    // The scroll area around a content widget; null around a view.
    QScrollArea *scrollArea() const;
    QAbstractScrollArea *scrollView() const { return m_area; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void build(std::optional<int> maxHeight, StudioColor hintBackground);
    void remeasure();
    double contentHeight() const;

    QAbstractScrollArea *m_area;
    QWidget *m_hintRow;
    QWidget *m_hintContent;
    QWidget *m_fade;
    double m_contentHeight = 0;
    double m_scrolled = 0;
    double m_frameHeight = 0;
};

} // namespace orvel
