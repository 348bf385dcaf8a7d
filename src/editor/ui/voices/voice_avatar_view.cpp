/*
 * Paints a voice's avatar, either straight into a caller's painter or as a widget that keeps what
 * it drew. The static `paint` does the drawing: it clips to the shape, lays the backdrop, then
 * puts a picture, initials or a placeholder symbol on top. The widget passes its look, voice list
 * and sources to it, and holds one kept drawing for full opacity and another for dimming. Whatever
 * alters the avatar's content must go through `changed`, or a stale kept drawing would be shown.
 * Store signals reach it through the connections made in `follow`.
 */
#include "editor/ui/voices/voice_avatar_view.h"

#include "base/color_functions.h"
#include "base/ui/hex_color.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/whole_device_pixels.h"
#include "base/unicode_text.h"
#include "editor/voices/character_card.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/voices/voice_color_store.h"
#include "model/music_track.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

UserImageStore &imagesOf(const VoiceAvatarView::Sources &sources)
{
    return sources.images ? *sources.images : UserImageStore::shared();
}

const VoiceColorStore &colorsOf(const VoiceAvatarView::Sources &sources)
{
    return sources.colors ? *sources.colors : VoiceColorStore::shared();
}

// A voice the store has no colour for gets the default track colour, so the disc always has one.
QString voiceHex(const QString &voice, const VoiceColorStore &colors)
{
    return colors.colorHex(voice).value_or(MusicTrack::defaultColorHex());
}

// `radius` matters to `RoundedSquare` alone. A circle takes the shorter side and sits in the
// middle, so a 60 by 40 rectangle gives a 40-wide circle.
QPainterPath shapePath(const QRectF &rect, VoiceAvatarView::Shape shape, double radius)
{
    QPainterPath path;
    switch (shape) {
    case VoiceAvatarView::Shape::Rectangle:
        path.addRect(rect);
        break;
    case VoiceAvatarView::Shape::Circle: {
        const double side = std::min(rect.width(), rect.height());
        path.addEllipse(QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
        break;
    }
    case VoiceAvatarView::Shape::RoundedSquare:
        path.addRoundedRect(rect, radius, radius);
        break;
    }
    return path;
}

// The picture scaled to cover the rectangle, its overflow cut evenly.
void paintCovering(QPainter &painter, const QRectF &rect, const QImage &image)
{
    // The larger of the two ratios covers both directions. A 200 by 100 image in a 40 by 40
    // rectangle scales by 0.4 to 80 by 40, with 20 hanging over at left and right; the clip set in
    // `paint` cuts that off. The image must not be null, as its sides are divisors.
    const double scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF size(image.width() * scale, image.height() * scale);
    const QRectF target(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                        size.width(), size.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}

void paintInitials(QPainter &painter, const QRectF &rect, const QString &text, const QString &hex)
{
    const double side = std::min(rect.width(), rect.height());
    // All measures derive from the shorter side: at 40 the disc is 24.8 wide and the font starts
    // at 13.6, rounded to 14 pixels.
    const double disc = side * 0.62;
    const QRectF square(rect.center().x() - disc / 2, rect.center().y() - disc / 2, disc, disc);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromHex(hex));
    painter.drawEllipse(square);
    // The ring lies inside the disc's edge.
    const double ring = std::max(1.0, side * 0.02);
    QColor ringColor(Qt::white);
    ringColor.setAlphaF(0.45);
    painter.setPen(QPen(ringColor, ring));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its outline, so moving it in by half its width keeps the whole ring
    // within the disc.
    painter.drawEllipse(square.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));

    // Sized in pixels of the avatar, not in text points: the initials scale
    // with the picture, whatever the user's text size.
    QFont font;
    font.setBold(true);
    const double full = std::max(1.0, side * 0.34);
    font.setPixelSize(std::max(1, int(std::lround(full))));
    // One line; a label too wide for the disc shrinks, down to half size.
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    // With a side of 40, a label 31 wide scales 13.6 by 24.8 / 31 to 10.88, so 11 pixels. The
    // outer `max` keeps the size at 1 or more, because `setPixelSize` does not accept zero.
    if (width > disc && width > 0)
        font.setPixelSize(std::max(1, int(std::lround(std::max(full / 2, full * disc / width)))));
    painter.setFont(font);
    painter.setPen(prefersDarkText(hex) ? colorFromHex(QStringLiteral("#1D1D23")) : QColor(Qt::white));
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, text);
}

} // namespace

VoiceAvatarView::VoiceAvatarView(QWidget *parent) : QWidget(parent)
{
    follow();
}

VoiceAvatarView::VoiceAvatarView(const QString &voice, const QColor &tint, QWidget *parent)
    : QWidget(parent)
{
    m_look.voice = voice;
    m_look.tint = tint;
    follow();
}

// Tests picture, then empty voice, in the same order as `paint`; the two must change together, or
// the reported content would differ from what is drawn. A picture wins even over an empty voice.
VoiceAvatarView::Content VoiceAvatarView::content(const QString &voice,
                                                  const QList<CharacterModel> &voices,
                                                  const Sources &sources)
{
    if (!imagesOf(sources).voiceImage(voice, voices).isNull())
        return Content::Picture;
    return voice.isEmpty() ? Content::Placeholder : Content::Initials;
}

QString VoiceAvatarView::initials(const QString &voice, const QList<CharacterModel> &voices,
                                  const Sources &sources)
{
    if (voice.isEmpty())
        return {};
    // The badges are worked out for the whole list and this voice's is picked out; a voice missing
    // from the list falls through to its first character.
    const auto badges = CharacterCard::badges(voices, colorsOf(sources));
    const auto badge = badges.constFind(voice);
    if (badge != badges.cend())
        return badge->label;
    const QStringList characters = UnicodeText::characters(voice);
    // `first()` may not be called on an empty list, hence the check.
    return characters.isEmpty() ? QString() : characters.first().toUpper();
}

void VoiceAvatarView::paint(QPainter &painter, const QRectF &rect, const Look &look,
                            const QList<CharacterModel> &voices, const Sources &sources)
{
    if (rect.isEmpty())
        return;
    // Clip, render hints, pen and font are all changed below. Saving them keeps one avatar from
    // affecting what the caller paints next with the same painter.
    painter.save();
    // The rectangle itself is clipped hard; a rounder shape is antialiased.
    if (look.shape == Shape::Rectangle) {
        painter.setClipRect(rect);
    } else {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(shapePath(rect, look.shape, look.cornerRadius));
    }
    QColor back = look.tint.isValid() ? look.tint : colorFromHex(MusicTrack::defaultColorHex());
    // The factor multiplies the tint's own alpha, so a half-transparent tint ends at 0.425 rather
    // than jumping up to 0.85.
    back.setAlphaF(back.alphaF() * 0.85);
    painter.fillRect(rect, back);

    const double side = std::min(rect.width(), rect.height());
    const QImage picture = imagesOf(sources).voiceImage(look.voice, voices);
    if (!picture.isNull()) {
        paintCovering(painter, rect, picture);
    } else if (!look.voice.isEmpty()) {
        paintInitials(painter, rect, initials(look.voice, voices, sources),
                      voiceHex(look.voice, colorsOf(sources)));
    } else {
        QColor symbolColor(Qt::white);
        symbolColor.setAlphaF(0.85);
        const double points = side * 0.38;
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap symbol =
            studioSymbol(QStringLiteral("person.fill.questionmark"), symbolColor, points, dpr);
        // The source rectangle is the whole pixmap in its own pixels, so the symbol fills exactly
        // `points` by `points` whatever its resolution.
        painter.drawPixmap(QRectF(rect.center().x() - points / 2, rect.center().y() - points / 2,
                                  points, points),
                           symbol, QRectF(QPointF(0, 0), QSizeF(symbol.size())));
    }
    painter.restore();
}

void VoiceAvatarView::setVoice(const QString &voice)
{
    // Setting an equal value returns early, which spares the kept drawings; dropping them would
    // force a full redraw.
    if (voice == m_look.voice)
        return;
    m_look.voice = voice;
    changed();
}

void VoiceAvatarView::setTint(const QColor &tint)
{
    if (tint == m_look.tint)
        return;
    m_look.tint = tint;
    changed();
}

void VoiceAvatarView::setShape(Shape shape, double cornerRadius)
{
    m_look.shape = shape;
    m_look.cornerRadius = cornerRadius;
    changed();
}

void VoiceAvatarView::setCharacters(const QList<CharacterModel> &voices)
{
    if (voices == m_voices)
        return;
    m_voices = voices;
    changed();
}

// `follow` runs after the new sources are stored, since it reads them to find the stores to listen
// to. The stores are not owned and must stay alive while the avatar uses them.
void VoiceAvatarView::setSources(const Sources &sources)
{
    m_sources = sources;
    follow();
    changed();
}

void VoiceAvatarView::follow()
{
    // The old connections are cut first; otherwise the avatar would go on repainting for stores it
    // no longer draws from, and repeated calls would pile up connections.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // Taking no arguments, the one lambda fits all four signals whatever they carry.
    auto repaint = [this] { changed(); };
    UserImageStore *images = &imagesOf(m_sources);
    m_connections.append(connect(images, &UserImageStore::revisionChanged, this, repaint));
    m_connections.append(connect(images, &UserImageStore::pictureArrived, this, repaint));
    const VoiceColorStore *colors = &colorsOf(m_sources);
    m_connections.append(connect(colors, &VoiceColorStore::overridesChanged, this, repaint));
    m_connections.append(connect(colors, &VoiceColorStore::assignedChanged, this, repaint));
}

void VoiceAvatarView::changed()
{
    // Both kept drawings go before the repaint is requested, so the next paint cannot reuse
    // either.
    m_dimmedPicture = QImage();
    m_drawnOver.forget();
    update();
}

void VoiceAvatarView::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    // Only a repaint is needed, not `changed`: the dimmed picture is drawn at full strength and
    // faded when laid down, so one picture serves every opacity below 1.
    m_opacity = opacity;
    update();
}

bool VoiceAvatarView::paintsForDimming(const QPainter &painter) const
{
    // A dimming effect draws the avatar into a transparent picture of its
    // own and lays that down faded; drawn from the kept picture there, the
    // avatar comes out exactly as drawn anew. At full opacity the effect
    // lets the avatar draw straight over what lies beneath, which a kept
    // picture would round differently at its soft edges.
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(graphicsEffect());
    // An opacity mask fades parts of the avatar differently, so an effect with one is not treated
    // as plain dimming.
    if (!effect || !effect->isEnabled() || qFuzzyCompare(effect->opacity(), 1.0)
        || effect->opacityMask().style() != Qt::NoBrush)
        return false;
    return drawsOnWholeDevicePixels(painter, {double(width()), double(height())});
}

QImage VoiceAvatarView::drawnAlone(qreal ratio) const
{
    // The size is in device pixels: 40 wide at a ratio of 1.5 makes 60. With the ratio set on the
    // image before the painter opens, `paint` can go on working in widget units.
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    QImage picture(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new `QImage` holds undefined pixels, and the area outside a round shape is never painted,
    // so it has to be cleared.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    paint(painter, QRectF(rect()), m_look, m_voices, m_sources);
    return picture;
}

void VoiceAvatarView::paintEvent(QPaintEvent *event)
{
    if (qFuzzyIsNull(m_opacity))
        return;
    QPainter painter(this);
    // Chooses among three ways: over the backdrop at full opacity, from the kept dimmed picture,
    // or from a picture drawn just for this paint.
    const bool forEffect = paintsForDimming(painter);
    if (!forEffect && m_opacity >= 1.0) {
        m_drawnOver.paint(painter, rect(), event->region(),
                          [&] { paint(painter, QRectF(rect()), m_look, m_voices, m_sources); });
        return;
    }
    // Taken from the device being painted on, which under a graphics effect is the effect's own
    // picture rather than the widget.
    const qreal ratio = painter.device()->devicePixelRatio();
    painter.setOpacity(m_opacity);
    // The picture does not depend on where the avatar stands; it is kept
    // for where it lands on whole device pixels.
    if (!forEffect && !drawsOnWholeDevicePixels(painter, {double(width()), double(height())})) {
        // Off whole device pixels the picture is drawn anew and not stored; one kept from an
        // earlier aligned paint stays for later.
        painter.drawImage(QPointF(0, 0), drawnAlone(ratio));
        return;
    }
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    // Comparing size and ratio here covers resizing and a change of scale, so neither needs a
    // handler of its own. An emptied picture has size zero and is redrawn too.
    if (m_dimmedPicture.size() != pixels || m_dimmedPicture.devicePixelRatio() != ratio)
        m_dimmedPicture = drawnAlone(ratio);
    painter.drawImage(QPointF(0, 0), m_dimmedPicture);
}

bool VoiceAvatarView::event(QEvent *event)
{
    // These changes can alter the font, colours or resolution the kept drawings were made with,
    // though no setter was called.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ScreenChangeInternal:
        m_dimmedPicture = QImage();
        m_drawnOver.forget();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

} // namespace orvel
