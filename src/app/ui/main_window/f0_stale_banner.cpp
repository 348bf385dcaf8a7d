/*
 * Measures, lays out and paints the warning card, and turns clicks on its two button areas into
 * signals. One set of fonts and paddings feeds cardSize, layoutFor and paintEvent, so the drawing,
 * the hit areas and the size hint agree as long as they change together. New values, a new
 * language or a new font lead to a fresh measurement and a direct call of resizeEvent, which moves
 * the hit areas. Hovering animates a scale that affects the painting alone.
 */
#include "app/ui/main_window/f0_stale_banner.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/synthesis_results/f0_stale_banner_model.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

using StudioLook::withOpacity;

// Centres the pixmap in the rectangle without stretching it. The logical size is used, so a pixmap
// 30 pixels wide at a device ratio of 2 counts as 15 points.
void drawSymbol(QPainter &p, const QRectF &rect, const QPixmap &pixmap)
{
    const QSizeF size = pixmap.deviceIndependentSize();
    p.drawPixmap(QPointF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2),
                 pixmap);
}

// Room around the card for the hover scale and the shadow.
constexpr double kMargin = 10;
// The shadow is shifted down by this much, and sizeHint adds it once to the height, below the
// card.
constexpr double kShadowDrop = 3;

// Measuring and painting both call this, so the text fits its rectangle. The font is built anew on
// each call instead of being kept at an old size.
QFont titleFont()
{
    QFont font = scaledFont(13);
    font.setBold(true);
    return font;
}

QFont detailFont()
{
    return scaledFont(12);
}

QFont resynthFont()
{
    QFont font = scaledFont(13);
    font.setBold(true);
    return font;
}

// A hit area: the banner draws the button, this takes its clicks and hover.
class HitArea : public QAbstractButton {
  public:
    explicit HitArea(QWidget *parent) : QAbstractButton(parent)
    {
        setCursor(Qt::PointingHandCursor);
        // Reachable with the Tab key, while a mouse click does not take the focus away from the
        // editor.
        setFocusPolicy(Qt::TabFocus);
    }

  protected:
    // QAbstractButton leaves paintEvent pure virtual, so an override is required; it is empty
    // because the banner paints the button beneath.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

F0StaleBanner::F0StaleBanner(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    m_resynth = new HitArea(this);
    m_dismiss = new HitArea(this);
    attachStudioTooltip(m_resynth,
                        [] { return text("現在の音符で NEUTRINO に再合成を依頼（編集中の f0 は破棄）"); });
    attachStudioTooltip(m_dismiss, [] {
        return text("無視：今の音符位置を基準として警告を消す（f0 は古いまま参考表示）");
    });
    // Clicks are passed on as signals. The card does not hide itself; its owner decides that.
    connect(m_resynth, &QAbstractButton::clicked, this, &F0StaleBanner::resynthRequested);
    connect(m_dismiss, &QAbstractButton::clicked, this, &F0StaleBanner::dismissRequested);
    // The name must match the Q_PROPERTY in the header: the animation writes through it to
    // setHoverScale, which repaints.
    m_animation = new QPropertyAnimation(this, "hoverScale", this);
    m_animation->setDuration(150);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The texts are fetched when needed, so a language change needs no new values, but their
    // widths differ: the layout is told, the hit areas are moved and the card is repainted.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        updateGeometry();
        resizeEvent(nullptr);
        update();
    });
    followTextScale(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void F0StaleBanner::setValues(int64_t staleCount, double gapSeconds)
{
    // Unchanged values skip the measuring and the resize, which the row would answer by placing
    // the card again.
    if (staleCount == m_staleCount && gapSeconds == m_gapSeconds)
        return;
    m_staleCount = staleCount;
    m_gapSeconds = gapSeconds;
    updateGeometry();
    resize(sizeHint());
    // Qt sends no resize event when the size stays the same, so the hit areas are placed by a
    // direct call; the handler does not read its argument.
    resizeEvent(nullptr);
    update();
}

QString F0StaleBanner::title() const
{
    return F0StaleBannerModel::title(m_staleCount, m_gapSeconds);
}

QString F0StaleBanner::detail() const
{
    return F0StaleBannerModel::detail(m_staleCount, m_gapSeconds);
}

// Adds up the row from left to right: padding, icon, gap, the wider of the two texts, gap, resynth
// button, gap, dismiss area, padding. With a text of 200, a button of 90 and a dismiss area of 22
// that is 12+28+10+200+10+90+10+22+12 = 394. The height is the tallest part plus 8 above and
// below: a text block of 32 gives 48. Fractions round up so that nothing is cut.
QSize F0StaleBanner::cardSize() const
{
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const QFontMetricsF buttonMetrics(resynthFont());
    const double textWidth = std::max(titleMetrics.horizontalAdvance(title()),
                                      detailMetrics.horizontalAdvance(detail()));
    const double textHeight = titleMetrics.height() + 1 + detailMetrics.height();
    const double buttonHeight = 5 + buttonMetrics.height() + 5;
    // The button's icon takes a square as wide as the font is high: at a height of 17 and a label
    // of 49, the width is 10+17+4+49+10 = 90.
    const double resynthWidth =
        10 + buttonMetrics.height() + 4 + buttonMetrics.horizontalAdvance(text("再合成")) + 10;
    const double dismissWidth = 4 + detailMetrics.height() + 4;
    const double width = 12 + 28 + 10 + textWidth + 10 + resynthWidth + 10 + dismissWidth + 12;
    const double height = 8 + std::max({28.0, textHeight, buttonHeight}) + 8;
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize F0StaleBanner::sizeHint() const
{
    // A card of 394 by 48 asks for 414 by 71: 10 on each side, and 3 more below for the shadow.
    const QSize card = cardSize();
    return {card.width() + int(2 * kMargin), card.height() + int(2 * kMargin + kShadowDrop)};
}

// The size passed in is not used: the card sits at (10, 10) in its measured size, and extra room
// stays empty to the right and below. The widths and gaps repeat those in cardSize, so a change to
// one must be made in both.
F0StaleBanner::Layout F0StaleBanner::layoutFor(const QSize &) const
{
    Layout l;
    const QSize card = cardSize();
    l.card = QRectF(kMargin, kMargin, card.width(), card.height());
    const double mid = l.card.center().y();
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF detailMetrics(detailFont());
    const QFontMetricsF buttonMetrics(resynthFont());
    // x walks along the card. With the 394-wide example the icon starts at 22, the text at 60, the
    // resynth button at 270 and the dismiss area at 370; that ends at 392, leaving the padding of
    // 12 before the card's edge at 404.
    double x = l.card.left() + 12;
    l.icon = QRectF(x, mid - 14, 28, 28);
    x += 28 + 10;
    const double textWidth = std::max(titleMetrics.horizontalAdvance(title()),
                                      detailMetrics.horizontalAdvance(detail()));
    const double textHeight = titleMetrics.height() + 1 + detailMetrics.height();
    // The two lines are centred as one block: with the card's middle at 34 and heights of 17 and
    // 14, the title runs from 18 to 35 and the detail from 36 to 50.
    l.title = QRectF(x, mid - textHeight / 2, textWidth, titleMetrics.height());
    l.detail = QRectF(x, l.title.bottom() + 1, textWidth, detailMetrics.height());
    x += textWidth + 10;
    const double resynthWidth =
        10 + buttonMetrics.height() + 4 + buttonMetrics.horizontalAdvance(text("再合成")) + 10;
    const double buttonHeight = 5 + buttonMetrics.height() + 5;
    l.resynth = QRectF(x, mid - buttonHeight / 2, resynthWidth, buttonHeight);
    x += resynthWidth + 10;
    const double dismissSide = 4 + detailMetrics.height() + 4;
    l.dismiss = QRectF(x, mid - dismissSide / 2, dismissSide, dismissSide);
    return l;
}

void F0StaleBanner::resizeEvent(QResizeEvent *)
{
    const Layout l = layoutFor(size());
    // toAlignedRect rounds outwards to whole points, so the hit area covers the whole drawn button
    // at rest.
    m_resynth->setGeometry(l.resynth.toAlignedRect());
    m_dismiss->setGeometry(l.dismiss.toAlignedRect());
}

// Just a repaint: the widget keeps its size, and the margin takes up the growth. A card 400 wide
// at 1.02 gains 4 on each side.
void F0StaleBanner::setHoverScale(double scale)
{
    m_scale = scale;
    update();
}

void F0StaleBanner::animateTo(double scale)
{
    m_animation->stop();
    // Starting from the present scale avoids a jump when the pointer turns back midway: leaving at
    // 1.01 runs from 1.01 to 1.0.
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void F0StaleBanner::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    animateTo(1.02);
}

// Moving onto a hit area does not end the hover, since Qt sends no leave event to a parent when
// the pointer enters its child.
void F0StaleBanner::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    animateTo(1.0);
}

void F0StaleBanner::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        updateGeometry();
        resizeEvent(nullptr);
    }
}

void F0StaleBanner::paintEvent(QPaintEvent *)
{
    const Layout l = layoutFor(size());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moving the centre to the origin, scaling and moving back keeps the card's centre in place;
    // at 1.02 a point 100 to its right is drawn at 102.
    p.translate(l.card.center());
    p.scale(m_scale, m_scale);
    p.translate(-l.card.center());

    const QColor warning = StudioLook::color(StudioColor::StudioWarning);
    QPainterPath card;
    card.addRoundedRect(l.card, 10, 10);
    // A soft shadow: a few widening rings of black fading out.
    for (int i = 8; i >= 1; --i) {
        // The shapes are filled, not hollow, and drawn from the largest in, so their black adds up
        // towards the card. Alpha rises from 2 at i = 8 to 17 at i = 1.
        QPainterPath ring;
        // The largest ring reaches 11 below the card and 5 above it, within the room sizeHint
        // reserves.
        ring.addRoundedRect(l.card.adjusted(-i, -i + kShadowDrop, i, i + kShadowDrop), 10 + i, 10 + i);
        p.fillPath(ring, QColor(0, 0, 0, int(0.3 * 255 / 8.0 * (9 - i) / 4.5)));
    }
    // Drawn after the shadow, covering the dark middle the rings leave under the card.
    p.fillPath(card, StudioLook::color(StudioColor::StudioRaised));
    p.setPen(QPen(withOpacity(warning, 0.55), 1));
    p.drawPath(card);

    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(warning, 0.22));
    p.drawEllipse(l.icon);
    const double glyph = 15;
    drawSymbol(p, QRectF(l.icon.center().x() - glyph / 2, l.icon.center().y() - glyph / 2, glyph, glyph),
                 studioSymbol(QStringLiteral("waveform.path.badge.minus"), warning, glyph,
                              devicePixelRatioF()));

    p.setFont(titleFont());
    p.setPen(StudioLook::color(StudioColor::StudioText));
    p.drawText(l.title, Qt::AlignLeft | Qt::AlignVCenter, title());
    p.setFont(detailFont());
    p.setPen(StudioLook::color(StudioColor::StudioTextSecondary));
    p.drawText(l.detail, Qt::AlignLeft | Qt::AlignVCenter, detail());

    QPainterPath button;
    button.addRoundedRect(l.resynth, 5, 5);
    p.fillPath(button, StudioLook::color(StudioColor::StudioAccent));
    const QFontMetricsF metrics(resynthFont());
    const double icon = metrics.height();
    // The same padding of 10 and square of one font height that the width was measured with; the
    // symbol itself is drawn at 0.9 of it.
    const QRectF iconRect(l.resynth.left() + 10, l.resynth.center().y() - icon / 2, icon, icon);
    drawSymbol(p, iconRect,
                 studioSymbol(QStringLiteral("arrow.triangle.2.circlepath"), Qt::white, icon * 0.9,
                              devicePixelRatioF()));
    p.setFont(resynthFont());
    p.setPen(Qt::white);
    // This rectangle runs past the button's right edge, but the text is left-aligned, and its
    // measured width ends 10 before that edge.
    p.drawText(QRectF(iconRect.right() + 4, l.resynth.top(), l.resynth.width(), l.resynth.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text("再合成"));

    // The cross is smaller than its hit area: a detail height of 14 gives a cross of 11.2 in a
    // square of 22.
    const double cross = QFontMetricsF(detailFont()).height() * 0.8;
    drawSymbol(p, QRectF(l.dismiss.center().x() - cross / 2, l.dismiss.center().y() - cross / 2, cross,
                        cross),
                 studioSymbol(QStringLiteral("xmark"), StudioLook::color(StudioColor::StudioTextSecondary),
                              cross, devicePixelRatioF()));
}

} // namespace orvel
