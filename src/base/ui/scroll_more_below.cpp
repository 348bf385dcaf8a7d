/*
 * Wraps a scrolling widget and keeps a hint row and a fade in step with how much content lies
 * below the visible part. Both constructors run build, then add the source that tells them the
 * content grew: a resize of the content widget, or a new scroll bar range for a view that scrolls
 * itself. Those, viewport resizes and scrolling lead to remeasure, which reads the heights afresh
 * and sets the visibility of row, hint and fade. Showing or hiding the row changes the viewport's
 * height, so remeasure runs again through the event filter.
 */
#include "base/ui/scroll_more_below.h"

#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr int kFadeHeight = 10;

// The last 10 points of the area fading towards the background.
class FadeStrip : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor end = StudioLook::color(StudioColor::StudioBackground);
        QLinearGradient g(0, 0, 0, height());
        // The same colour at both ends, with just the alpha going from 0 to 0.9, keeps the strip
        // from passing through another hue.
        end.setAlphaF(0);
        g.setColorAt(0, end);
        end.setAlphaF(0.9f);
        g.setColorAt(1, end);
        p.fillRect(rect(), g);
    }
};

// The hint row paints its own background, in the look's colour of the
// moment (a change of look repaints every window).
class HintRow : public QWidget {
  public:
    HintRow(StudioColor background, QWidget *parent) : QWidget(parent), m_background(background) {}

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), StudioLook::color(m_background));
    }

  private:
    StudioColor m_background;
};

} // namespace

ScrollMoreBelow::ScrollMoreBelow(QWidget *content, std::optional<int> maxHeight, StudioColor hintBackground,
                                 QWidget *parent)
    : QWidget(parent)
{
    auto *area = new QScrollArea(this);
    area->setWidgetResizable(true);
    // setWidget hands the content to the area, which from here on owns and deletes it.
    area->setWidget(content);
    m_area = area;
    build(maxHeight, hintBackground);
    content->installEventFilter(this);
}

ScrollMoreBelow::ScrollMoreBelow(QAbstractScrollArea *view, std::optional<int> maxHeight,
                                 StudioColor hintBackground, QWidget *parent)
    : QWidget(parent), m_area(view)
{
    view->setParent(this);
    build(maxHeight, hintBackground);
    // A view can gain rows without any widget changing size; the range is where that shows.
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollMoreBelow::remeasure);
}

void ScrollMoreBelow::build(std::optional<int> maxHeight, StudioColor hintBackground)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (maxHeight)
        m_area->setMaximumHeight(*maxHeight);
    column->addWidget(m_area, 1);

    // A child of the viewport and in no layout, so that it lies over the content; remeasure gives
    // it its geometry.
    m_fade = new FadeStrip(m_area->viewport());
    // Clicks and wheel turns over the strip go on to the content under it.
    m_fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->hide();

    m_hintRow = new HintRow(hintBackground, this);
    auto *rowLayout = new QHBoxLayout(m_hintRow);
    rowLayout->setContentsMargins(0, 4, 0, 4);
    m_hintContent = new QWidget(m_hintRow);
    auto *hint = new QHBoxLayout(m_hintContent);
    hint->setContentsMargins(0, 0, 0, 0);
    hint->setSpacing(6);
    hint->addWidget(new SymbolLabel(QStringLiteral("chevron.down"), 13,
                                    StudioColor::StudioTextTertiary, m_hintContent));
    hint->addWidget(new StudioLabel(QStringLiteral("続きがあります。下へスクロールしてください"),
                                    StudioLabel::Text::LookedUp, 13,
                                    StudioColor::StudioTextTertiary, m_hintContent));
    rowLayout->addStretch(1);
    rowLayout->addWidget(m_hintContent);
    rowLayout->addStretch(1);
    // A transparent hint keeps its height.
    QSizePolicy keep = m_hintContent->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_hintContent->setSizePolicy(keep);
    column->addWidget(m_hintRow);
    m_hintRow->hide();

    m_area->viewport()->installEventFilter(this);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScrollMoreBelow::remeasure);
}

QScrollArea *ScrollMoreBelow::scrollArea() const
{
    return qobject_cast<QScrollArea *>(m_area);
}

double ScrollMoreBelow::contentHeight() const
{
    // 0 when the content widget is gone, which overflows and moreBelow then judge as nothing to
    // show.
    if (const QScrollArea *area = scrollArea())
        return area->widget() ? area->widget()->height() : 0;
    // A view scrolling by pixel: its range is what lies past the viewport.
    return m_area->viewport()->height() + m_area->verticalScrollBar()->maximum();
}

bool ScrollMoreBelow::overflows(double frameHeight, double contentHeight)
{
    return frameHeight > 0 && frameHeight + 1 < contentHeight;
}

bool ScrollMoreBelow::moreBelow(double frameHeight, double contentHeight, double scrolled)
{
    // With a frame of 100 and content of 150, scrolling by 48 leaves 101 < 102 and the hint stays;
    // at 49 it is 101 < 101 and the end counts as reached.
    return frameHeight > 0 && frameHeight + 1 < contentHeight - scrolled;
}

bool ScrollMoreBelow::hintPresent() const
{
    // isHidden tells whether the row itself was hidden, so the answer holds even while the window
    // is not on screen, when isVisible would be false.
    return !m_hintRow->isHidden();
}

bool ScrollMoreBelow::hintVisible() const
{
    return hintPresent() && !m_hintContent->isHidden();
}

bool ScrollMoreBelow::fadeShown() const
{
    return !m_fade->isHidden();
}

bool ScrollMoreBelow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        remeasure();
    return QWidget::eventFilter(watched, event);
}

void ScrollMoreBelow::remeasure()
{
    m_frameHeight = m_area->viewport()->height();
    m_contentHeight = contentHeight();
    m_scrolled = std::max(0, m_area->verticalScrollBar()->value());

    // Judged with the room the hint row would give back: content that fits
    // once the hint is gone must not keep it there.
    const double hintRoom = m_hintRow->isHidden() ? 0 : m_hintRow->height();
    // With a viewport of 100, a row of 25 and content of 120, 126 < 120 is false and the row goes,
    // though the content is taller than the viewport is now.
    const bool overflowing = overflows(m_frameHeight + hintRoom, m_contentHeight);
    const bool more = moreBelow(m_frameHeight, m_contentHeight, m_scrolled);
    if (m_hintRow->isHidden() == overflowing)
        m_hintRow->setVisible(overflowing);
    m_hintContent->setVisible(more);
    m_fade->setVisible(more);
    if (more) {
        const QWidget *viewport = m_area->viewport();
        m_fade->setGeometry(0, viewport->height() - kFadeHeight, viewport->width(), kFadeHeight);
        m_fade->raise();
    }
}

} // namespace orvel
