/*
 * Draws push buttons by hand from a description of their state. paintEvent works out pressed and
 * checked, asks face for the colours and opacities, and paints shadow, face, edge of light,
 * outline and label on top of one another; FullHit stops after its label. sizeHint and paintEvent
 * take font and paddings from the same two functions, labelFont and padding, so the room measured
 * for the label is the room it is painted in. Colours and fonts are looked up at paint time, which
 * lets a repaint pick up a new look or text size.
 */
#include "base/ui/studio_button.h"

#include "base/color_functions.h"
#include "base/ui/hex_color.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

namespace {

QColor scaledHex(const char *hex)
{
    return colorFromHex(chromaScaledHex(QString::fromLatin1(hex), 0.5));
}

// The face sits one point above the bottom so its shadow stays inside the view.
QRectF faceRect(const QRect &bounds)
{
    // In bounds 24 high the face runs from 0.5 to 22.5. The lowest shadow, moved down by 1, ends
    // at 23.5, still inside.
    return QRectF(bounds).adjusted(0.5, 0.5, -0.5, -1.5);
}

QPainterPath rounded(const QRectF &rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

StudioButton::StudioButton(const QString &text, Kind kind, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind)
{
    setText(text);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::TabFocus);
    followTextScale(this);
}

StudioButton::Face StudioButton::face(Kind kind, bool pressed, bool enabled)
{
    using StudioLook::color;
    Face f;
    switch (kind) {
    case Kind::FullHit:
        // The colours stay unset here, as paintEvent draws this kind without reading them.
        f.highlight = false;
        f.opacity = pressed ? 0.6 : 1.0;
        return f;
    case Kind::Standard: {
        // Just the first and last stop are kept, so a stop in between would be lost; paintEvent
        // spreads the two colours over the real face.
        const QLinearGradient g =
            StudioLook::gradient(pressed ? StudioGradient::StudioButtonPressedGradient
                                         : StudioGradient::StudioButtonGradient,
                                 QRectF(0, 0, 1, 1));
        f.top = g.stops().first().second;
        f.bottom = g.stops().last().second;
        // Disabled is tested first, so a checked button that is disabled gets the faint text even
        // though it counts as pressed.
        f.text = !enabled  ? color(StudioColor::StudioTextFaint)
                 : pressed ? color(StudioColor::StudioTextSecondary)
                           : color(StudioColor::StudioText);
        f.highlight = !pressed;
        f.shadow =
            pressed ? QColor(Qt::transparent) : StudioLook::withOpacity(color(StudioColor::StudioShadow), 0.45);
        f.shadowRadius = 0.5;
        f.opacity = enabled ? 1.0 : 0.55;
        return f;
    }
    case Kind::Primary:
    case Kind::PrimaryDestructive:
        if (!enabled) {
            // A disabled main action is grey, destructive or not.
            f.top = colorFromHex(QStringLiteral("4C4C55"));
            f.bottom = colorFromHex(QStringLiteral("3A3A42"));
        } else if (kind == Kind::PrimaryDestructive) {
            f.top = scaledHex("E25555");
            f.bottom = scaledHex("B43030");
        } else {
            const QLinearGradient g =
                StudioLook::gradient(StudioGradient::StudioPrimaryGradient, QRectF(0, 0, 1, 1));
            f.top = g.stops().first().second;
            f.bottom = g.stops().last().second;
        }
        // Dims the face alone; the label and outline of a pressed button keep their full strength.
        f.faceOpacity = pressed ? 0.8 : 1.0;
        f.text = enabled ? QColor(Qt::white) : color(StudioColor::StudioTextFaint);
        f.highlight = !pressed;
        f.shadow = QColor(0, 0, 0, 77);
        f.shadowRadius = pressed ? 0 : 1;
        f.opacity = enabled ? 1.0 : 0.7;
        return f;
    }
    return f;
}

QFont StudioButton::labelFont(Kind kind)
{
    QFont font;
    switch (kind) {
    case Kind::Standard:
        font = scaledFont(12);
        font.setWeight(QFont::Medium);
        break;
    case Kind::Primary:
    case Kind::PrimaryDestructive:
        font = scaledFont(13);
        font.setWeight(QFont::DemiBold);
        break;
    case Kind::FullHit:
        font = scaledFont(13);
        break;
    }
    return font;
}

QMargins StudioButton::padding(Kind kind)
{
    switch (kind) {
    case Kind::Standard:
        return {9, 3, 9, 3};
    case Kind::Primary:
    case Kind::PrimaryDestructive:
        return {16, 6, 16, 6};
    case Kind::FullHit:
        break;
    }
    return {};
}

QSize StudioButton::sizeHint() const
{
    const QFont font = labelFont(m_kind);
    const QMargins pad = padding(m_kind);
    // The 2 points faceRect takes from the height. A Standard label 15 high asks for 15 + 6 + 2 =
    // 23; the face is then 21 and leaves 15 for the text.
    const int shadowRoom = m_kind == Kind::FullHit ? 0 : 2;
    // The label's advance rounded up, so it is never clipped by the fraction
    // of a pixel rounding down would take.
    return {int(std::ceil(QFontMetricsF(font).horizontalAdvance(text()))) + pad.left() +
                pad.right(),
            QFontMetrics(font).height() + pad.top() + pad.bottom() + shadowRoom};
}

void StudioButton::setTextColorRole(std::optional<StudioColor> role)
{
    if (role == m_textColorRole)
        return;
    m_textColorRole = role;
    update();
}

void StudioButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A checked button (a segment of a picker) keeps its pressed face.
    const bool checked = isCheckable() && isChecked();
    const bool pressed = isDown() || checked;
    const Face f = face(m_kind, pressed, isEnabled());
    p.setOpacity(f.opacity);

    if (m_kind == Kind::FullHit) {
        p.setFont(labelFont(m_kind));
        p.setPen(StudioLook::color(StudioColor::StudioText));
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }

    const bool primary = m_kind != Kind::Standard;
    const double radius = primary ? 5 : 4;
    const QRectF faceArea = faceRect(rect());
    const QPainterPath shape = rounded(faceArea, radius);

    // A Standard button signals no shadow by a transparent colour, a primary one by a radius of 0.
    if (f.shadow.alpha() > 0 && (f.shadowRadius > 0 || !primary)) {
        p.fillPath(rounded(faceArea.translated(0, 0.5 + f.shadowRadius * 0.5), radius), f.shadow);
    }

    QLinearGradient faceGradient(faceArea.topLeft(), faceArea.bottomLeft());
    faceGradient.setColorAt(0, f.top);
    faceGradient.setColorAt(1, f.bottom);
    p.save();
    // setOpacity replaces the current value, so the button's own opacity has to be multiplied in:
    // a checked, disabled primary button gets 0.7 * 0.8 = 0.56. The restore brings back 0.7 for
    // the outline and label.
    p.setOpacity(f.opacity * f.faceOpacity);
    p.fillPath(shape, faceGradient);
    p.restore();

    if (f.highlight) {
        // A one-point edge of light that fades out by the vertical centre.
        QLinearGradient light(faceArea.topLeft(), QPointF(faceArea.left(), faceArea.center().y()));
        // Past the centre the gradient holds its transparent end colour, so the lower half of the
        // edge does not show.
        light.setColorAt(0, primary ? QColor(255, 255, 255, 64)
                                    : StudioLook::color(StudioColor::StudioControlFill));
        light.setColorAt(1, Qt::transparent);
        p.setPen(QPen(QBrush(light), 1));
        p.drawPath(rounded(faceArea.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5));
    }

    const QColor outline =
        primary ? QColor(0, 0, 0, 102) : StudioLook::color(StudioColor::StudioHairline);
    p.setPen(QPen(outline, 0.75));
    p.setBrush(Qt::NoBrush);
    // Moved in by half the pen's width of 0.75, so the stroke's outer side meets the edge of the
    // face.
    p.drawPath(rounded(faceArea.adjusted(0.375, 0.375, -0.375, -0.375), radius));

    p.setFont(labelFont(m_kind));
    // Later choices win: the role over the face's text colour, then the accent over both for a
    // checked Standard button. A disabled button keeps the face's colour.
    QColor ink = m_textColorRole && isEnabled() ? StudioLook::color(*m_textColorRole) : f.text;
    if (checked && m_kind == Kind::Standard && isEnabled())
        ink = StudioLook::color(StudioColor::StudioAccentText);
    p.setPen(ink);
    // The label is given the width its size hint measured, the button's
    // less the paddings; the face's half-pixel inset is not taken from it.
    const QMargins pad = padding(m_kind);
    const QRectF labelArea(pad.left(), faceArea.top() + pad.top(),
                           width() - pad.left() - pad.right(),
                           faceArea.height() - pad.top() - pad.bottom());
    p.drawText(labelArea, Qt::AlignCenter, text());
}

} // namespace orvel
