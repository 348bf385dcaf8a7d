/*
 * Draws a button row by hand from a section's symbol and title, and leaves clicks and the pressed
 * state to QAbstractButton. Title, font and icon size are worked out on demand and not stored, so
 * sizeHint, shownTitle and paintEvent agree after a change of language or text size. The padding
 * constants are shared by measuring and painting and have to be changed for both together.
 */
#include "help/ui/guide_toc_row.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

namespace {
constexpr int kHorizontalPadding = 14;
constexpr int kVerticalPadding = 5;
constexpr int kIconFrame = 16;
constexpr int kSpacing = 8;
} // namespace

GuideTOCRow::GuideTOCRow(GuideSection section, QWidget *parent)
    : QAbstractButton(parent), m_section(section)
{
    setObjectName(QStringLiteral("guideTOCRow"));
    setAttribute(Qt::WA_Hover);
    // Tab reaches the row, but a mouse click does not move the keyboard focus to it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Read out by its whole title, also when the row shows it shortened.
    const auto refresh = [this] {
        setAccessibleName(AppLanguage::shared().localized(GuideSections::tocTitle(m_section)));
        // The size hint depends on the language and the text size, so the layout has to ask for it
        // again; repainting alone would keep the old height.
        updateGeometry();
        update();
    };
    refresh();
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, refresh);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, refresh);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, refresh);
}

QFont GuideTOCRow::titleFont() const
{
    return scaledFont(13);
}

// The taller of text line and icon sets the height, and fractions are rounded up so that nothing
// is cut. A title 100.4 wide on a 17.2 line, with a smaller icon, gives 101 + 16 + 8 + 28 = 153 by
// 18 + 10 = 28.
QSize GuideTOCRow::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const double iconHeight = TextScale::shared().fontSize(11);
    const double line = std::max(metrics.height(), iconHeight);
    const QString title = AppLanguage::shared().localized(GuideSections::tocTitle(m_section));
    const int width = int(std::ceil(metrics.horizontalAdvance(title))) + kIconFrame + kSpacing +
                      2 * kHorizontalPadding;
    return {width, int(std::ceil(line)) + 2 * kVerticalPadding};
}

QSize GuideTOCRow::minimumSizeHint() const
{
    // Leaves out the title, so a layout may squeeze the row down to the icon and its padding, 44
    // pixels; the title is shortened to fit.
    return {kIconFrame + 2 * kHorizontalPadding, sizeHint().height()};
}

QRectF GuideTOCRow::titleRect() const
{
    const double left = kHorizontalPadding + kIconFrame + kSpacing;
    // In a row 196 wide the title starts at 38 and has 144 left. The lower bound keeps the width
    // from going negative in a very narrow row.
    return QRectF(left, kVerticalPadding, std::max(0.0, width() - left - kHorizontalPadding),
                  height() - 2 * kVerticalPadding);
}

QString GuideTOCRow::shownTitle() const
{
    const QString title = AppLanguage::shared().localized(GuideSections::tocTitle(m_section));
    return QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, titleRect().width());
}

void GuideTOCRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hover) {
        QColor fill = StudioLook::color(StudioColor::StudioAccent);
        fill.setAlphaF(float(fill.alphaF() * 0.14));
        QPainterPath highlight;
        // The highlight stops 6 pixels short of both ends, though the whole row still takes the
        // click.
        highlight.addRoundedRect(QRectF(rect()).adjusted(6, 0, -6, 0), 5, 5);
        p.fillPath(highlight, fill);
    }
    // Set after the highlight is filled, so pressing fades the icon and the title but not the
    // highlight.
    if (isDown())
        p.setOpacity(0.7);
    const double iconSize = TextScale::shared().fontSize(11);
    const QPixmap icon = studioSymbol(GuideSections::tocIcon(m_section),
                                      StudioLook::color(StudioColor::StudioAccent), iconSize,
                                      devicePixelRatioF());
    // Centres the icon in its 16-pixel frame. At size 11 it starts at 14 + 2.5 = 16.5; an icon
    // larger than the frame spills over equally on both sides, and the title does not move.
    p.drawPixmap(QPointF(kHorizontalPadding + (kIconFrame - iconSize) / 2,
                         (height() - iconSize) / 2),
                 icon);
    p.setFont(titleFont());
    p.setPen(StudioLook::color(StudioColor::StudioText));
    p.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownTitle());
}

void GuideTOCRow::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GuideTOCRow::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GuideTOCRow::changeEvent(QEvent *event)
{
    // A row disabled under the pointer drops its highlight without waiting for a leave event.
    // Enabling it again does not bring the highlight back until the pointer next enters.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_hover = false;
    QAbstractButton::changeEvent(event);
}

} // namespace orvel
