/*
 * Shows one looping demo between a heading and a caption. The tile hands its drawing area to a
 * GuideDemoClock, whose ticks make that area repaint; each paint turns the clock's time into a
 * phase, asks GuideDemoFrames for the frame's geometry and draws it. Because the clock stops when
 * nothing is on screen, the tile wakes it on being shown, on scrolling and when its window is
 * exposed. Shadows, icons and the grid are cached between frames.
 */
#include "help/ui/guide_demo_tile.h"

#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "help/ui/guide_demo_clock.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace orvel {

namespace {

// A 3-pass box blur of an image's pixels, about a Gaussian of `radius`.
QImage blurred(const QImage &source, int radius)
{
    // Premultiplied colour lets the four channels be averaged alike, without transparent pixels
    // tinting the edges.
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius < 1)
        return image;
    const int w = image.width(), h = image.height();
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h;
            const int count = horizontal ? h : w;
            line.assign(size_t(length) * 4, 0);
            for (int k = 0; k < count; ++k) {
                auto pixel = [&](int i) -> QRgb & {
                    const int x = horizontal ? i : k, y = horizontal ? k : i;
                    return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
                };
                // The line is copied before it is overwritten, so each average reads values from
                // before this run and not its neighbours' new ones.
                for (int i = 0; i < length; ++i) {
                    const QRgb c = pixel(i);
                    line[size_t(i) * 4] = qAlpha(c);
                    line[size_t(i) * 4 + 1] = qRed(c);
                    line[size_t(i) * 4 + 2] = qGreen(c);
                    line[size_t(i) * 4 + 3] = qBlue(c);
                }
                for (int i = 0; i < length; ++i) {
                    int sum[4] = {0, 0, 0, 0};
                    int n = 0;
                    // The window is cut at the image edges and n counts what is left: with radius
                    // 1 the first pixel averages two values, an inner one three.
                    for (int j = std::max(0, i - radius); j <= std::min(length - 1, i + radius); ++j) {
                        for (int c = 0; c < 4; ++c)
                            sum[c] += line[size_t(j) * 4 + c];
                        ++n;
                    }
                    pixel(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
                }
            }
        }
    }
    return image;
}

// A tool icon as drawn, keyed by what changes its pixels. Each frame draws
// the same few icons, so they are rendered from their SVGs once.
struct IconKey {
    QString symbol;
    QRgb color;
    double points;
    qreal dpr;
    bool shadow;
    bool operator==(const IconKey &) const = default;
};

// Hashes the same five fields that operator== compares, so equal keys get equal hashes.
size_t qHash(const IconKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.symbol, key.color, key.points, key.dpr, key.shadow);
}

QPixmap makeShadow(const QString &symbol, const QColor &color, double points, qreal dpr)
{
    // Room for the blur to spread: three passes of radius lround(dpr) reach 3 pixels at a ratio of
    // 1 and 6 at 2, within margins of 4 and 8.
    const int margin = int(std::ceil(4 * dpr));
    const QPixmap glyph = studioSymbol(symbol, color, points, dpr);
    QImage canvas(glyph.width() + 2 * margin, glyph.height() + 2 * margin,
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        QPixmap plain = glyph;
        // A ratio of 1 makes the glyph draw pixel for pixel on the canvas, which is measured in
        // device pixels; a ratio of 2 would halve it.
        plain.setDevicePixelRatio(1);
        p.drawPixmap(margin, margin, plain);
    }
    QPixmap shadow = QPixmap::fromImage(blurred(canvas, int(std::lround(dpr))));
    shadow.setDevicePixelRatio(dpr);
    return shadow;
}

// The symbol, or its soft shadow, made once per symbol, colour and size.
QPixmap iconPixmap(const QString &symbol, const QColor &color, double points, qreal dpr,
                   bool shadow)
{
    static QHash<IconKey, QPixmap> cache;
    // The colour is part of the key, so a changed palette colour makes a new pixmap instead of
    // reusing the old one.
    const IconKey key{symbol, color.rgba(), points, dpr, shadow};
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, shadow ? makeShadow(symbol, color, points, dpr)
                                      : studioSymbol(symbol, color, points, dpr));
    return *it;
}

// The grid behind the tool demos, drawn once per size, colour and pixel
// ratio. Stroking its tall lines anew would cost more than the rest of a
// frame: each one is many spans, which the raster engine farms out to its
// thread pool.
QImage backdropImage(QSizeF size, const QColor &color, qreal dpr)
{
    struct Key {
        QSizeF size;
        QRgb color;
        qreal dpr;
        bool operator==(const Key &) const = default;
    };
    static QList<std::pair<Key, QImage>> cache;
    const Key key{size, color.rgba(), dpr};
    for (const auto &[k, image] : std::as_const(cache))
        if (k == key)
            return image;
    // Rounded up so that a fractional size is covered: 100.5 points at a ratio of 1.5 are 150.75
    // pixels and take 151.
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    {
        using namespace GuideDemoFrames;
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        for (const QLineF &line :
             backdropLines(kBackdropRows, kBackdropCols, size.width(), size.height()))
            p.drawLine(line);
    }
    // A few sizes live at once (the tiles of a row share one); a resize
    // drag passes through many.
    if (cache.size() >= 8)
        cache.removeFirst();
    // Entries stay in order of insertion, so the one removed at the limit of eight is the oldest,
    // even if it was used last.
    cache.append({key, image});
    return image;
}

// The widget the clock repaints. Being separate from the tile, it can be redrawn without the
// labels around it.
class DemoArea : public QWidget {
  public:
    DemoArea(GuideDemoTile *tile) : QWidget(tile), m_tile(tile)
    {
        setObjectName(QStringLiteral("demoArea"));
        setFixedHeight(GuideDemoTile::kAreaHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF area(rect());
        QPainterPath card;
        card.addRoundedRect(area, 8, 8);
        p.fillPath(card, StudioLook::color(StudioColor::StudioBackground));
        // Saving and restoring keeps the clip, and the pens and brushes paintFrame() sets, from
        // reaching the outline drawn afterwards.
        p.save();
        p.setClipRect(area);
        GuideDemoTile::paintFrame(p, m_tile->demo(), m_tile->phase(), area.size(),
                                  devicePixelRatioF());
        p.restore();
        p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1));
        p.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so the 1-point outline isn't cut at the widget's edge;
        // the radius shrinks from 8 to 7.5 to match.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 7.5, 7.5);
    }

  private:
    GuideDemoTile *m_tile;
};

} // namespace

// A period of zero or less falls back to kPeriod, and a null clock to the shared one. A clock
// passed in must outlive the tile, whose destructor still calls it.
GuideDemoTile::GuideDemoTile(GuideDemoFrames::Demo demo, const QString &title,
                             const QString &caption, double period, GuideDemoClock *clock,
                             QWidget *parent)
    : QWidget(parent), m_demo(demo), m_period(period > 0 ? period : GuideDemoFrames::kPeriod),
      m_clock(clock ? clock : &GuideDemoClock::shared())
{
    setObjectName(QStringLiteral("guideDemoTile"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *heading = new StudioLabel(title, StudioLabel::Text::LookedUp, 13,
                                    StudioColor::StudioText, this);
    heading->setObjectName(QStringLiteral("demoTitle"));
    heading->setWeight(QFont::Bold);
    heading->setWordWrap(true);
    column->addWidget(heading);
    m_area = new DemoArea(this);
    column->addWidget(m_area);
    auto *text = new StudioLabel(caption, StudioLabel::Text::LookedUp, 12,
                                 StudioColor::StudioTextTertiary, this);
    text->setObjectName(QStringLiteral("demoCaption"));
    text->setWordWrap(true);
    column->addWidget(text);
    column->addStretch(1);
    m_clock->attach(m_area);
}

GuideDemoTile::~GuideDemoTile()
{
    // The area is a child and still exists here; QWidget's destructor deletes it later.
    m_clock->detach(m_area);
}

double GuideDemoTile::phase() const
{
    return GuideDemoFrames::phase(m_clock->now(), m_period);
}

void GuideDemoTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Scrolling brings tiles into view without showing them again.
    for (QWidget *up = parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            QScrollBar *bar = scroll->verticalScrollBar();
            // Showing the tile again must not connect the same bar twice.
            if (m_watchedScroll != bar) {
                m_watchedScroll = bar;
                connect(bar, &QScrollBar::valueChanged, this,
                        [clock = m_clock] { clock->wake(); });
            }
            break;
        }
    // The window is exposed a moment after it is shown.
    if (QWindow *handle = window()->windowHandle())
        handle->installEventFilter(this);
    m_clock->wake();
}

bool GuideDemoTile::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the window handles the event, so the check is queued until after it.
    // With the clock as context, the call is dropped if the clock is gone.
    if (event->type() == QEvent::Expose)
        QTimer::singleShot(0, m_clock, [clock = m_clock] { clock->wake(); });
    return QWidget::eventFilter(watched, event);
}

// Draws back to front: grid, notes, cut, middle line, curve, icon. It takes the phase as an
// argument and needs no tile, so any moment of a demo can be painted directly. The painter's pen
// and brush are left changed.
void GuideDemoTile::paintFrame(QPainter &p, GuideDemoFrames::Demo demo, double t, QSizeF size,
                               qreal dpr)
{
    using namespace GuideDemoFrames;
    const double w = size.width(), h = size.height();
    const Frame f = frame(demo, t, w, h);
    if (f.backdrop)
        p.drawImage(QPointF(0, 0),
                    backdropImage(size, StudioLook::withOpacity(StudioLook::color(StudioColor::StudioSubtleFill), 0.4),
                                  dpr));
    for (const Note &n : f.notes) {
        if (n.opacity <= 0)
            continue;
        p.setOpacity(n.opacity);
        QPainterPath shape;
        shape.addRoundedRect(n.rect, 3, 3);
        p.fillPath(shape, StudioLook::color(n.fill));
        p.setPen(QPen(QColor(255, 255, 255, 64), 0.75));
        p.setBrush(Qt::NoBrush);
        // Half of the 0.75 pen is 0.375, so the stroke stays within the note, and the radius of 3
        // becomes 2.625.
        p.drawRoundedRect(n.rect.adjusted(0.375, 0.375, -0.375, -0.375), 2.625, 2.625);
        // Reset, or what is drawn next would fade with the note.
        p.setOpacity(1);
    }
    if (f.cut) {
        p.setPen(QPen(StudioLook::withOpacity(StudioLook::color(StudioColor::StudioText), f.cut->opacity), 1));
        p.drawLine(f.cut->line);
    }
    if (f.midLine) {
        QPen dashed(StudioLook::withOpacity(StudioLook::color(StudioColor::StudioSubtleFill), 0.6), 1,
                    Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths count in pen widths; at width 1 they are 4 points on and 4 off.
        dashed.setDashPattern({4, 4});
        p.setPen(dashed);
        p.drawLine(QLineF(0, *f.midLine, w, *f.midLine));
    }
    if (f.curve.size() > 1) {
        p.setPen(QPen(StudioLook::color(StudioColor::StudioAccent), 2.2, Qt::SolidLine,
                      Qt::FlatCap, Qt::MiterJoin));
        p.drawPolyline(f.curve.constData(), int(f.curve.size()));
    }
    if (!f.icon.isEmpty()) {
        constexpr double kIcon = 15;
        const QPixmap shadow = iconPixmap(
            f.icon, StudioLook::color(StudioColor::StudioShadow), kIcon, dpr, true);
        // The shadow is larger than the icon by its blur margin, so it is centred by its own size.
        const QSizeF shadowSize = shadow.deviceIndependentSize();
        p.drawPixmap(QPointF(f.iconCentre.x() - shadowSize.width() / 2,
                             f.iconCentre.y() - shadowSize.height() / 2),
                     shadow);
        const QPixmap icon = iconPixmap(f.icon, StudioLook::color(StudioColor::StudioText),
                                         kIcon, dpr, false);
        p.drawPixmap(QPointF(f.iconCentre.x() - kIcon / 2, f.iconCentre.y() - kIcon / 2), icon);
    }
}

} // namespace orvel
