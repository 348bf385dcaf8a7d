#pragma once
// The bodies, borders and tail strips of one track's notes, drawn with few
// paint calls and the very pixels that drawing them one note at a time
// gives. Zoomed out, a view holds thousands of notes a few points wide, and
// the cost of a pass was in the calls: each body with its own gradient set
// up and laid over its bounding box, each border through the general path.
//
// Notes are held while no two of them can touch a common pixel, so the
// order they are drawn in cannot show. The held bodies of one row and look
// share one gradient: a vertical gradient's colour depends on the row's top
// and height alone, so one brush placed as the first note's gives every
// other note of that row the colours its own would. Bodies are then filled
// through the rectangle fast path over the pixels the note's own fill
// covers. A thin border is drawn as one-pixel lines. Borders of one look
// whose corners fall in pixels the same distance apart light alike pixels,
// wherever within those pixels the corners fall, once the pixels lie two
// or more apart each way; so one of them is drawn by the line drawer into
// a small transparent picture and that picture is laid where the others
// go, which blends each pixel as the line drawer would. A note that could
// touch a held one, or that is drawn with more than its body, border and
// strip (marks and texts may reach over any note), draws only after the
// held notes are down.
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <map>
#include <optional>

class QPainter;

namespace orvel {

class CanvasNoteBatch
{
public:
    // How a note is drawn: its body's gradient runs from `top` at the top
    // edge to `bottom` at the bottom, its border is `border` inset by
    // `borderInset` (half the pen's width, so the line stays inside the
    // body), its tail strip is filled with `tail`.
    struct Look
    {
        Look(const QColor &top, const QColor &bottom, QPen border, double borderInset, QColor tail);
        QBrush boundingGradient; // as one note is filled: stretched over its body
        QLinearGradient gradient; // the same gradient, to be placed over a row
        QPen border;
        double borderInset = 0.0;
        QColor tail;
        bool thinBorder = false; // drawn as one-pixel lines on an unscaled device
    };

    // `opacity` is the track's. Off `batching`, every note is drawn the
    // moment it is added, as a reference to compare the batched pictures with.
    CanvasNoteBatch(QPainter &painter, double opacity, bool batching);
    ~CanvasNoteBatch();
    CanvasNoteBatch(const CanvasNoteBatch &) = delete;
    CanvasNoteBatch &operator=(const CanvasNoteBatch &) = delete;

    // A note's body as cut for drawing, and its tail strip (cut likewise)
    // when it has one. `look` must live until the batch is flushed.
    void add(const Look &look, const QRectF &body, const std::optional<QRectF> &tail);
    // Draws the held notes, then this one at once: for a note whose marks
    // or texts follow it.
    void drawNow(const Look &look, const QRectF &body, const std::optional<QRectF> &tail);
    // Draws every held note.
    void flush();

private:
    // The device pixel the line drawer puts a border's first corner in, and
    // how far from it lies the pixel of its third corner.
    struct BorderPlace
    {
        QPoint first;
        QSize span;
    };
    struct Border
    {
        QRectF rect;
        std::optional<BorderPlace> place; // set where a picture may stand in for it
    };
    struct StampKey
    {
        const Look *look = nullptr;
        QSize span;
        friend bool operator==(const StampKey &, const StampKey &) = default;
        friend size_t qHash(const StampKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.look, key.span.width(), key.span.height());
        }
    };
    // Bodies of one look with the same top and height take their gradient's
    // colours from one placement.
    struct GroupKey
    {
        const Look *look = nullptr;
        double top = 0.0;
        double height = 0.0;
        friend auto operator<=>(const GroupKey &, const GroupKey &) = default;
    };
    struct Group
    {
        QTransform placement; // the gradient's placement over the first note
        QList<QRectF> bodies; // each covering exactly its note's body pixels
        QList<Border> borders;
        QList<QRectF> tails;
    };
    // The device pixels a held note may touch, kept by their top row.
    struct Extent
    {
        int left = 0;
        int right = 0;
        int bottom = 0;
    };

    void drawOne(const Look &look, const QRectF &body, const std::optional<QRectF> &tail);
    // The device pixels the note's body, border and strip can touch; none
    // where that cannot be told tightly enough to hold the note.
    std::optional<QRect> touchedPixels(const QPointF &a, const QPointF &b, const QRect &bodyPixels) const;
    void drawBorders();
    // The picture of a border drawn by the line drawer, keyed by its span.
    const QImage &stamp(const StampKey &key);
    bool meetsHeld(const QRect &pixels) const;
    void hold(const QRect &pixels);
    // The logical rectangle the rectangle fast path fills as `pixels`.
    QRectF logicalRect(const QRect &pixels) const;

    QPainter &m_painter;
    double m_opacity = 1.0;
    bool m_batching = true;
    QTransform m_device; // the painter's logical-to-device mapping
    QTransform m_deviceInverse;
    bool m_wholeShift = false; // the mapping moves by whole pixels only
    // Where pictures of borders may stand in for drawing them: the device's
    // pixels (empty where they may not).
    QRect m_stampArea;
    std::map<GroupKey, Group> m_groups;
    std::map<int, Extent> m_held;
    int m_tallestHeld = 0;
    QHash<StampKey, QImage> m_stamps;
};

} // namespace orvel
