/*
 * Draws the arrangement's scroll bar and lets it be dragged, paged, wheeled and zoomed. The model
 * owns the scroll position: the input handlers change it there, its change signal reaches
 * refresh(), and refresh() copies the values and repaints. geometryNow() builds the layout anew
 * from those values and the widget's size; painting, presses and drags share it, so what is hit
 * matches what is drawn. m_grabOffset has a value only while the knob is held.
 */
#include "editor/ui/arrangement/arrange_scroll_bar.h"

#include "base/app_language.h"
#include "base/studio_palette.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "editor/arrangement/arrange_wheel.h"
#include "editor/piano_roll_view_model.h"
#include "editor/ui/arrangement/arrange_wheel_input.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWheelEvent>

namespace orvel {

namespace {

constexpr double kScrollSymbolPoints = 10.0;

QToolButton *scrollZoomButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // A click on a zoom button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(12, 12));
    return button;
}

} // namespace

ArrangeScrollBar::ArrangeScrollBar(PianoRollViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_zoomOut = scrollZoomButton(this);
    m_zoomIn = scrollZoomButton(this);
    connect(m_zoomOut, &QToolButton::clicked, this,
            [this] { zoom(ArrangeScrollBarGeometry::kZoomOutFactor); });
    connect(m_zoomIn, &QToolButton::clicked, this,
            [this] { zoom(ArrangeScrollBarGeometry::kZoomInFactor); });
    // Both calls use the two buttons, so they must come after the buttons are made.
    retranslate();
    restyle();
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &ArrangeScrollBar::retranslate);
    connect(&model, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                using Property = PianoRollViewModel::Property;
                if (property == Property::document || property == Property::arrangeScrollX
                    || property == Property::arrangePixelsPerBeat)
                    refresh();
            });
    refresh();
}

void ArrangeScrollBar::retranslate()
{
    const AppLanguage &language = AppLanguage::shared();
    for (auto [button, key] : {std::pair{m_zoomOut, "横ズームアウト"}, std::pair{m_zoomIn, "横ズームイン"}}) {
        const QString text = language.localized(QString::fromUtf8(key));
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
}

void ArrangeScrollBar::restyle()
{
    // The tint goes into the icon pictures themselves, so they have to be made again after a
    // palette change.
    const QColor tint = StudioLook::color(StudioColor::StudioTextSecondary);
    const qreal ratio = devicePixelRatioF();
    m_zoomOut->setIcon(QIcon(studioSymbol(QStringLiteral("minus.magnifyingglass"), tint, kScrollSymbolPoints, ratio)));
    m_zoomIn->setIcon(QIcon(studioSymbol(QStringLiteral("plus.magnifyingglass"), tint, kScrollSymbolPoints, ratio)));
    for (QToolButton *button : {m_zoomOut, m_zoomIn}) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::Button, StudioLook::color(StudioColor::StudioRaised));
        palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioRaised));
        button->setPalette(palette);
        // With this set, the button fills its own background from the palette above.
        button->setAutoFillBackground(true);
    }
    update();
}

void ArrangeScrollBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // restyle() sets palettes on the buttons alone, so it does not bring this handler back for the
    // bar itself.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ArrangeScrollBar::refresh()
{
    if (!m_model)
        return;
    // Every song edit asks again; the bar repaints only when its knob moves
    // or resizes.
    const double contentWidth = m_model->arrangeContentWidth();
    const double scrollX = m_model->arrangeScrollX();
    const double viewportWidth = m_model->arrangeViewportWidth;
    // Exact comparison is enough here, because the members are plain copies of what the model gave
    // last time. m_viewportWidth starts at -1, which no real width equals, so the first refresh
    // goes through.
    if (contentWidth == m_contentWidth && scrollX == m_scrollX && viewportWidth == m_viewportWidth)
        return;
    m_contentWidth = contentWidth;
    m_scrollX = scrollX;
    m_viewportWidth = viewportWidth;
    update();
}

ArrangeScrollBarGeometry ArrangeScrollBar::geometryNow() const
{
    // The viewport width is read from the model at each call, while content width and scroll are
    // the copies of the last refresh. Without a model the viewport counts as 0.
    return ArrangeScrollBarGeometry(width(), height(), m_model ? m_model->arrangeViewportWidth : 0.0,
                                    m_contentWidth, m_scrollX);
}

void ArrangeScrollBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The buttons are in no Qt layout, so each resize has to place them.
    const ArrangeScrollBarGeometry geometry = geometryNow();
    m_zoomOut->setGeometry(geometry.zoomOutButton().toRect());
    m_zoomIn->setGeometry(geometry.zoomInButton().toRect());
}

void ArrangeScrollBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
    painter.setRenderHint(QPainter::Antialiasing);
    const ArrangeScrollBarGeometry geometry = geometryNow();
    const QRectF track = geometry.track();
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, track.height() / 2, track.height() / 2);
    painter.fillPath(trackPath, StudioLook::color(StudioColor::StudioLaneStripe));
    // With a range of 0.5 or less the bare track is drawn, without a knob.
    if (geometry.range() > 0.5) {
        const QRectF knob = geometry.knob();
        QPainterPath knobPath;
        knobPath.addRoundedRect(knob, knob.height() / 2, knob.height() / 2);
        QColor fill = StudioLook::color(StudioColor::StudioTextTertiary);
        // A held knob is drawn more opaque, which is why press and release each ask for a repaint.
        fill.setAlphaF(static_cast<float>((m_grabOffset ? 0.85 : 0.6) * fill.alphaF()));
        painter.fillPath(knobPath, fill);
    }
}

void ArrangeScrollBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press gives either a grab offset, kept until the release, or a page distance added to the
    // scroll at once. With neither it does nothing.
    const ArrangeScrollBarGeometry::Press press = geometryNow().press(event->position());
    if (press.grabOffset) {
        m_grabOffset = press.grabOffset;
        update();
    } else if (press.page && m_model) {
        m_model->setArrangeScrollX(m_model->arrangeScrollX() + *press.page);
    }
}

void ArrangeScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_grabOffset || !m_model)
        return;
    // The offset from the press is handed back on each move. The knob is not moved here: the model
    // changes its scroll, and its signal repaints the bar through refresh().
    m_model->setArrangeScrollX(geometryNow().dragged(event->position().x(), *m_grabOffset));
}

void ArrangeScrollBar::mouseReleaseEvent(QMouseEvent *)
{
    // The release of any button ends the drag.
    m_grabOffset.reset();
    update();
}

void ArrangeScrollBar::wheelEvent(QWheelEvent *event)
{
    ArrangeWheelInput::scrollArrangement(m_model, *event);
}

void ArrangeScrollBar::zoom(double factor)
{
    // No x is given to zoom around, unlike the ruler's pinch, which passes the pointer's.
    if (m_model)
        m_model->zoomArrange(factor, std::nullopt);
}

} // namespace orvel
