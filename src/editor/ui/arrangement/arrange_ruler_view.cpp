/*
 * Paints the arrangement's ruler from a cached copy of the model's state and turns mouse, wheel
 * and pinch input into calls on the model or the host. Model signals lead to refresh(), which
 * stores a new copy in m_input and repaints as little as it can; painting, the playhead strips and
 * the mapping from x to tick read that copy. Mouse input goes the other way, to the model through
 * m_loopDrag or to the host through onSeek. The ruler's width is reported to the model on refresh
 * and on resize.
 */
#include "editor/ui/arrangement/arrange_ruler_view.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "editor/arrangement/arrange_wheel.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/arrange_wheel_input.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Multiplies the role's own alpha instead of replacing it, so a colour that is already translucent
// stays proportionally fainter.
QColor withAlpha(StudioColor role, double alpha)
{
    QColor color = StudioLook::color(role);
    color.setAlphaF(static_cast<float>(alpha * color.alphaF()));
    return color;
}

} // namespace

ArrangeRulerView::ArrangeRulerView(PianoRollViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model)
{
    // paintRuler() fills the whole rectangle first, so Qt need not erase the background before a
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    retranslate();
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &ArrangeRulerView::retranslate);
    connect(&model, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                using Property = PianoRollViewModel::Property;
                switch (property) {
                case Property::document:
                case Property::playheadTick:
                case Property::loopStartTick:
                case Property::loopEndTick:
                case Property::loopEnabled:
                case Property::arrangeScrollX:
                case Property::arrangePixelsPerBeat:
                    refresh();
                    break;
                default:
                    break;
                }
            });
    // The signal reports later changes only, so the first copy is taken here.
    refresh();
}

void ArrangeRulerView::retranslate()
{
    setToolTip(AppLanguage::shared().localized(
        QStringLiteral("クリック：再生位置を移動／Shift+ドラッグ：ループ範囲")));
}

ArrangeRulerLayout::Input ArrangeRulerView::input() const
{
    // refresh() does not store a width, so the current one is filled in on request and a resize
    // needs no new copy.
    ArrangeRulerLayout::Input input = m_input;
    input.width = width();
    return input;
}

void ArrangeRulerView::refresh()
{
    if (!m_model)
        return;
    ArrangeRulerLayout::Input next;
    next.mapping = m_model->arrangeXMapping();
    next.timeSignatures = m_model->document().timeSignatures;
    next.ppq = m_model->document().ppq;
    next.playheadTick = m_model->playheadTick();
    next.loopStartTick = m_model->loopStartTick();
    next.loopEndTick = m_model->loopEndTick();
    next.loopEnabled = m_model->loopEnabled();
    // The previous input with its playhead replaced: if it equals the new one in the fields
    // compared below, at most the playhead has moved.
    ArrangeRulerLayout::Input onlyPlayheadMoved = m_input;
    onlyPlayheadMoved.playheadTick = next.playheadTick;
    const bool playheadOnly =
        onlyPlayheadMoved.mapping == next.mapping && onlyPlayheadMoved.ppq == next.ppq
        && onlyPlayheadMoved.loopStartTick == next.loopStartTick
        && onlyPlayheadMoved.loopEndTick == next.loopEndTick
        && onlyPlayheadMoved.loopEnabled == next.loopEnabled
        && onlyPlayheadMoved.timeSignatures == next.timeSignatures;
    // The old tick is kept before m_input is overwritten, since the strip it leaves must be
    // repainted to erase the old line. The mapping is the same in that case, so the strip falls
    // where the line was drawn.
    const int64_t before = m_input.playheadTick;
    m_input = next;
    reportWidth();
    if (!playheadOnly) {
        update();
    } else if (before != next.playheadTick) {
        const QRect left = playheadStrip(before);
        const QRect entered = playheadStrip(next.playheadTick);
        if (!left.isEmpty())
            update(left);
        if (!entered.isEmpty())
            update(entered);
    }
}

QRect ArrangeRulerView::playheadStrip(int64_t tick) const
{
    // The x of a tick is asked with the mapping and resolution alone; the width is 0 and the time
    // signatures are empty.
    const double x = ArrangeRulerLayout(ArrangeRulerLayout::Input{0, m_input.mapping, {}, m_input.ppq})
                         .x(tick);
    // The margin of 8 keeps a playhead just outside the edge whose triangle, 5 to each side, still
    // reaches into view.
    if (!std::isfinite(x) || x < -8.0 || x > width() + 8.0)
        return {};
    // For x = 100.4 the strip covers pixels 93 to 107, which holds the triangle from 95.4 to 105.4
    // and its smoothed edges.
    const int left = static_cast<int>(std::floor(x)) - 7;
    return QRect(left, 0, 15, height());
}

void ArrangeRulerView::reportWidth()
{
    // A ruler without width leaves the last reported viewport in place.
    if (m_model && width() > 0)
        m_model->arrangeViewportWidth = width();
}

void ArrangeRulerView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reportWidth();
    // The model clamps the scroll again for the new viewport once the
    // layout pass that resized the ruler is over.
    QTimer::singleShot(0, this, [model = m_model] {
        // The captured QPointer is null if the model was destroyed before the timer fired.
        if (model)
            model->setArrangeScrollX(model->arrangeScrollX());
    });
}

void ArrangeRulerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintRuler(painter);
}

void ArrangeRulerView::paintRuler(QPainter &painter) const
{
    const double w = width();
    const double h = height();
    painter.save();
    // Intersecting narrows a clip the caller may have set on the painter instead of replacing it.
    painter.setClipRect(rect(), Qt::IntersectClip);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioRaised));
    const ArrangeRulerLayout layout(input());

    if (const std::optional<ArrangeRulerLayout::LoopBand> loop = layout.loop()) {
        // A disabled loop range stays visible, in a neutral colour and with lower alpha.
        const StudioColor role = loop->enabled ? StudioColor::StudioAccent : StudioColor::StudioNeutralMark;
        painter.fillRect(QRectF(loop->x0, 0, loop->width, h), withAlpha(role, loop->enabled ? 0.22 : 0.12));
        const QColor edge = withAlpha(role, loop->enabled ? 0.85 : 0.4);
        painter.fillRect(QRectF(loop->x0, h - 4, loop->width, 3), edge);
        painter.fillRect(QRectF(loop->x0, 0, 1.5, h), edge);
        painter.fillRect(QRectF(loop->x1 - 1.5, 0, 1.5, h), edge);
    }

    // Digits of the interface font are of equal width.
    QFont font = fixedFont(10, QWidget::font());
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    for (const ArrangeRulerLayout::Bar &bar : layout.bars()) {
        painter.setPen(QPen(withAlpha(StudioColor::StudioTextTertiary, bar.major ? 0.55 : 0.25), 1.0));
        painter.drawLine(QLineF(bar.lineX, bar.major ? 2.0 : h / 2, bar.lineX, h));
        if (bar.major) {
            painter.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
            painter.drawText(QPointF(bar.x + 3, 3 + metrics.ascent()), QString::number(bar.number));
        }
        if (!bar.beatLines.isEmpty()) {
            painter.setPen(QPen(withAlpha(StudioColor::StudioTextTertiary, 0.25), 1.0));
            QList<QLineF> ticks;
            for (double bx : bar.beatLines)
                ticks.append(QLineF(bx, 0.7 * h, bx, h));
            painter.drawLines(ticks);
        }
    }

    // Drawn after the loop band and the bars so that neither covers it.
    if (const std::optional<double> x = layout.playheadX()) {
        const QColor playhead = StudioLook::color(StudioColor::StudioPlayhead);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(playhead, 1.5));
        painter.drawLine(QLineF(*x, 0, *x, h));
        QPainterPath head;
        head.moveTo(*x - 5, 0);
        head.lineTo(*x + 5, 0);
        head.lineTo(*x, 7);
        head.closeSubpath();
        painter.fillPath(head, playhead);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), 1.0));
    painter.drawLine(QLineF(0, h - 0.5, w, h - 0.5));
    painter.restore();
}

// Uses the mapping of the last refresh, the same one the ruler is painted with, so a press and the
// picture agree.
int64_t ArrangeRulerView::tickAt(double x) const
{
    return m_input.mapping.tick(x);
}

void ArrangeRulerView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int64_t tick = tickAt(event->position().x());
    // Shift starts a loop range at the pressed tick. A plain press drops a leftover drag and seeks
    // at once, without waiting for the release.
    if (event->modifiers() & Qt::ShiftModifier) {
        if (m_model)
            m_loopDrag = RulerLoopDrag::begin(*m_model, tick);
    } else {
        m_loopDrag.reset();
        if (onSeek)
            onSeek(tick);
    }
    update();
}

void ArrangeRulerView::mouseMoveEvent(QMouseEvent *event)
{
    // Without a loop drag the press was a seek, and moving on does not drag the playhead along.
    if (!m_loopDrag || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_model)
        m_loopDrag->moveTo(*m_model, tickAt(event->position().x()));
    update();
}

void ArrangeRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_loopDrag)
        return;
    // The drag is ended on the model before it is forgotten; if the model is gone, only the local
    // state is cleared.
    if (m_model)
        m_loopDrag->end(*m_model);
    m_loopDrag.reset();
    update();
}

void ArrangeRulerView::wheelEvent(QWheelEvent *event)
{
    ArrangeWheelInput::scrollArrangement(m_model, *event);
}

bool ArrangeRulerView::event(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // A gesture value of 0.1 zooms by 1.1 and one of -0.1 by 0.9; the pointer's x is
            // passed with the factor.
            if (m_model)
                m_model->zoomArrange(1.0 + gesture->value(), gesture->position().x());
            return true;
        }
    } else if (event->type() == QEvent::PaletteChange) {
        // Colours are looked up during painting, so a palette change needs no more than a repaint.
        update();
    }
    return QWidget::event(event);
}

} // namespace orvel
