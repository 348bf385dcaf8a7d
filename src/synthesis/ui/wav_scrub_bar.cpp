/*
 * Draws a waveform strip with a playhead and turns mouse drags into a seek on the player. A path
 * is loaded once the strip is visible, its result lands in m_waveform, and bars() renders that
 * into a cached pixmap for painting. Tint and playhead both follow playedFraction(), which
 * switches from the player's time to the drag position while dragging. Partial repaints depend on
 * m_drawnPlayheadX, which each paint records.
 */
#include "synthesis/ui/wav_scrub_bar.h"

#include "audio/wav_player.h"
#include "base/ui/studio_look.h"
#include "synthesis/waveform_bars.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr double kScrubCornerRadius = 4;
constexpr double kPlayheadWidth = 1.5;

QPainterPath stripShape(const QRectF &rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, kScrubCornerRadius, kScrubCornerRadius);
    return path;
}

} // namespace

WAVScrubBar::WAVScrubBar(WAVPlayer &player, QWidget *parent, Loader loader)
    : QWidget(parent), m_player(player), m_loader(std::move(loader))
{
    if (!m_loader) {
        m_loader = [](const QString &path) { return WaveformData::load(path, kSamplesPerPeak); };
    }
    setMinimumSize(kMinimumSize);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kMinimumSize.height());
    // Only these three properties can move the playhead; others cause no repaint.
    connect(&player, &WAVPlayer::propertyChanged, this, [this](WAVPlayer::Property p) {
        if (p == WAVPlayer::Property::currentTime || p == WAVPlayer::Property::duration ||
            p == WAVPlayer::Property::filePath)
            playerChanged();
    });
}

WAVScrubBar::~WAVScrubBar() = default;

void WAVScrubBar::setWavPath(const QString &path)
{
    if (path == m_wavPath)
        return;
    m_wavPath = path;
    // A hidden strip only remembers the path, and showEvent() starts the load later.
    if (isVisible())
        loadWaveformIfNeeded();
}

void WAVScrubBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    loadWaveformIfNeeded();
}

void WAVScrubBar::loadWaveformIfNeeded()
{
    // m_loadingPath stays set after the load has finished, so it names the path last asked for,
    // and showing the strip again does not analyse the file twice.
    if (m_loadingPath == m_wavPath)
        return;
    m_loadingPath = m_wavPath;
    const QString path = m_wavPath;
    // The watcher of an overtaken load stays until its result arrives, and
    // then finds the path moved on.
    auto *watcher = new QFutureWatcher<WaveformData::Shared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path] {
        // The watcher is emitting this very signal, so it cannot be deleted directly.
        watcher->deleteLater();
        if (m_loadingPath != path)
            return;
        const QFuture<WaveformData::Shared> future = watcher->future();
        // A cancelled or empty future has no result to take; it leaves a null waveform, for which
        // bars() draws nothing.
        m_waveform = future.isValid() && future.resultCount() > 0 ? future.result() : nullptr;
        update();
    });
    m_watcher = watcher;
    // Set only after the connection is made, so that a future that finishes early is not missed.
    watcher->setFuture(m_loader(path));
}

double WAVScrubBar::playedFraction() const
{
    const double duration = m_player.duration();
    // Written as a negation so that NaN also gives 0. It comes before the drag check, so an
    // unknown duration gives 0 even in mid-drag.
    if (!(duration > 0))
        return 0;
    if (m_dragging)
        return m_dragFrac;
    const double f = m_player.currentTime() / duration;
    return std::isfinite(f) ? f : 0;
}

double WAVScrubBar::playheadX() const
{
    return width() * playedFraction();
}

void WAVScrubBar::playerChanged()
{
    // Measured from the playhead last painted, not the one last reported. If 40 is on screen and
    // the player moves to 42 and then 45 before a paint, both updates still cover 40.
    updateAround(m_drawnPlayheadX, playheadX());
}

// Only the strip between the old and the new playhead changes: the tint
// grows or shrinks there and the playhead leaves one edge for the other.
void WAVScrubBar::updateAround(double fromX, double toX)
{
    // The 2-pixel margins take in antialiased edges: a move from 40 to 43 repaints from 38 to
    // 46.5, rounded outwards to 47.
    const double left = std::min(fromX, toX) - 2;
    const double right = std::max(fromX, toX) + kPlayheadWidth + 2;
    update(QRectF(left, 0, right - left, height()).toAlignedRect());
}

const QPixmap &WAVScrubBar::bars()
{
    const QColor color = [] {
        QColor c = StudioLook::color(StudioColor::StudioAccent);
        c.setAlphaF(0.75f);
        return c;
    }();
    const qreal ratio = devicePixelRatioF();
    if (m_barsWaveform == m_waveform && m_barsSize == size() && m_barsRatio == ratio &&
        m_barsColor == color.rgba())
        return m_bars;
    // The keys are stored before the early returns, so an empty result is cached too and not
    // worked out again on every paint.
    m_barsWaveform = m_waveform;
    m_barsSize = size();
    m_barsRatio = ratio;
    m_barsColor = color.rgba();
    m_bars = QPixmap();
    if (!m_waveform || size().isEmpty())
        return m_bars;
    const double h = height();
    const QList<double> halfHeights = WaveformBars::halfHeights(width(), h, *m_waveform);
    if (halfHeights.isEmpty())
        return m_bars;
    // Sized in device pixels but drawn in logical ones: a strip of 180 by 36 at ratio 2 gets a
    // pixmap of 360 by 72.
    m_bars = QPixmap((QSizeF(size()) * ratio).toSize());
    m_bars.setDevicePixelRatio(ratio);
    m_bars.fill(Qt::transparent);
    QPainter p(&m_bars);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(stripShape(rect()));
    QPainterPath path;
    for (qsizetype i = 0; i < halfHeights.size(); ++i) {
        // The half centres the 1-pixel pen on a pixel column: bar 0 covers 0 to 1.
        const double x = double(i) + 0.5;
        path.moveTo(x, h / 2 - halfHeights[i]);
        path.lineTo(x, h / 2 + halfHeights[i]);
    }
    p.setPen(QPen(color, 1.0));
    p.drawPath(path);
    return m_bars;
}

void WAVScrubBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF strip(rect());
    const QPainterPath shape = stripShape(strip);
    p.fillPath(shape, StudioLook::color(StudioColor::StudioBackground));
    const QPixmap &drawn = bars();
    if (!drawn.isNull())
        p.drawPixmap(0, 0, drawn);

    const double f = playedFraction();
    const double x = width() * f;
    if (f > 0) {
        QColor tint = StudioLook::color(StudioColor::StudioAccent);
        tint.setAlphaF(0.18f);
        p.save();
        // Clipping the full shape at the playhead keeps the strip's rounded left corners. The
        // restore below lifts the clip, which would otherwise cut off the playhead.
        p.setClipRect(QRectF(0, 0, x, height()));
        p.fillPath(shape, tint);
        p.restore();
    }
    p.fillRect(QRectF(x, 0, kPlayheadWidth, height()),
               StudioLook::color(StudioColor::StudioPlayhead));
    m_drawnPlayheadX = x;

    p.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stripShape(strip.adjusted(0.5, 0.5, -0.5, -0.5)));
}

void WAVScrubBar::dragTo(double x)
{
    const double duration = m_player.duration();
    if (!(duration > 0) || width() <= 0)
        return;
    // Taken before m_dragging is set, because from then on playheadX() follows the drag.
    const double before = playheadX();
    m_dragging = true;
    // The mouse stays grabbed beyond the strip's edges, so at a width of 180 an x of -10 gives 0
    // and 200 gives 1.
    m_dragFrac = std::clamp(x / width(), 0.0, 1.0);
    updateAround(before, playheadX());
}

void WAVScrubBar::endDrag()
{
    const double duration = m_player.duration();
    // The drag ends only after the seek, so the strip keeps showing the drag position while the
    // player is being moved.
    if (duration > 0)
        m_player.seek(duration * m_dragFrac);
    if (m_dragging) {
        m_dragging = false;
        update();
    }
}

void WAVScrubBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    dragTo(event->position().x());
}

void WAVScrubBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(event->position().x());
}

void WAVScrubBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // The release position counts as well, and a click without a move takes the same path as a
    // drag.
    dragTo(event->position().x());
    endDrag();
}

} // namespace orvel
