/*
 * Draws the user's name to the left of a round avatar and offers itself as one button. The setters
 * store name, icon and scale and request a repaint, and those that can change the width also
 * request a new layout. The size methods derive from the scale and feed both sizeHint() and
 * paintEvent(), which keeps the reserved width and the drawing in agreement.
 */
#include "app/ui/home/home_user_badge.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

HomeUserBadge::HomeUserBadge(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // With no name set, the placeholder's width changes with the language, so a repaint alone
    // would not do.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] {
        updateGeometry();
        update();
    });
}

void HomeUserBadge::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    updateGeometry();
    update();
}

void HomeUserBadge::setIcon(const std::optional<QImage> &icon)
{
    // No new layout is needed: the avatar takes the same square with or without an icon.
    m_icon = icon;
    update();
}

void HomeUserBadge::setScale(double scale)
{
    m_scale = scale;
    updateGeometry();
    update();
}

QString HomeUserBadge::shownText() const
{
    return m_name.isEmpty() ? AppLanguage::shared().localized(QStringLiteral("名前を設定")) : m_name;
}

StudioColor HomeUserBadge::nameColor() const
{
    return m_name.isEmpty() ? StudioColor::StudioTextTertiary : StudioColor::StudioText;
}

double HomeUserBadge::avatarSide() const
{
    // Never smaller than 32, so the avatar stays easy to hit: scale 0.4 would give 30.4 and is
    // raised.
    return std::max(76 * m_scale, 32.0);
}

double HomeUserBadge::nameFontSize() const
{
    return std::max(22 * m_scale, 12.0);
}

double HomeUserBadge::symbolSize() const
{
    // Has no lower limit, unlike the avatar and the name; paintEvent() skips the symbol when this
    // is 0.
    return 32 * m_scale;
}

QFont HomeUserBadge::nameFont() const
{
    QFont font;
    font.setPixelSize(int(std::lround(nameFontSize())));
    font.setBold(true);
    return font;
}

QSize HomeUserBadge::sizeHint() const
{
    const double nameWidth = QFontMetricsF(nameFont()).horizontalAdvance(shownText());
    const double side = avatarSide();
    // A long name is cut at the panel's edge rather than pushing it wider.
    const double width = std::min(nameWidth, 360 * std::max(m_scale, 0.5)) + 12 * m_scale + side;
    return QSize(int(std::ceil(width)), int(std::ceil(side)));
}

void HomeUserBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double side = avatarSide();
    const QRectF avatar(width() - side, (height() - side) / 2, side, side);

    painter.setFont(nameFont());
    painter.setPen(StudioLook::color(nameColor()));
    const QRectF nameArea(0, 0, std::max(0.0, avatar.left() - 12 * m_scale), height());
    // One line; what does not fit is cut off.
    painter.save();
    painter.setClipRect(nameArea);
    painter.drawText(nameArea, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    painter.restore();

    QPainterPath circle;
    circle.addEllipse(avatar);
    painter.save();
    painter.setClipPath(circle);
    painter.fillPath(circle, StudioLook::color(StudioColor::StudioRaised));
    // An icon that is set but null is treated like none and gets the person symbol.
    if (m_icon && !m_icon->isNull()) {
        // Scales the icon to cover the square and lets the circle cut the rest. At a side of 76,
        // an image of 200 by 100 becomes 152 by 76, centred, with 38 lost at each side.
        const QSizeF fill = QSizeF(m_icon->size()).scaled(avatar.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(avatar.center().x() - fill.width() / 2,
                            avatar.center().y() - fill.height() / 2, fill.width(), fill.height());
        painter.drawImage(target, *m_icon);
    } else if (symbolSize() > 0) {
        const qreal ratio = devicePixelRatioF();
        const QPixmap person = studioSymbol(QStringLiteral("person.fill"),
                                            StudioLook::color(StudioColor::StudioTextTertiary),
                                            symbolSize(), ratio);
        // The pixmap is sized in device pixels, so it is brought back to logical ones before
        // centring.
        const QSizeF size = QSizeF(person.size()) / ratio;
        painter.drawPixmap(QPointF(avatar.center().x() - size.width() / 2,
                                   avatar.center().y() - size.height() / 2),
                           person);
    }
    painter.restore();
    const bool dark = StudioLook::appearance() == Appearance::Dark;
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 38), 1));
    painter.setBrush(Qt::NoBrush);
    // Drawn after the clip is lifted and half a pixel inside, so the one-pixel outline stays whole
    // within the avatar's square.
    painter.drawEllipse(avatar.adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace orvel
