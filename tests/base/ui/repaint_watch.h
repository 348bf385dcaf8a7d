#pragma once
// What the views' repaint tests share: the paints each watched widget gets,
// and what a window shows as its last paints left it (the window's own
// backing store, not a fresh render as grab() makes), so a view that skips a
// repaint it needed shows up as a stale picture.

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace orvel::testing {

class RepaintWatch : public QObject {
  public:
    void watch(std::initializer_list<QWidget *> widgets)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    // Paints the work before asked for, then forgets them.
    void start()
    {
        settle();
        m_paints.clear();
    }
    int paints(const QWidget *widget) const { return m_paints.value(widget); }

    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

  private:
    QHash<const QObject *, int> m_paints;
};

inline QImage onScreen(QWidget &window)
{
    RepaintWatch::settle();
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// How many pixels two pictures differ in; all of them when their sizes do.
inline qsizetype pixelsDiffering(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return qsizetype(std::max(a.width() * a.height(), b.width() * b.height()));
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

} // namespace orvel::testing
