/*
 * Shows three short texts taken from the view model, each above a caption, in a box of fixed size.
 * A change of the playhead or the document leads to refresh(), which computes the texts again and
 * asks for a repaint only if one of them differs. sizeHint() and paintEvent() each add up the same
 * cell widths, separator room and padding, so a change to the horizontal layout has to be made in
 * both.
 */
#include "editor/ui/toolbar/transport_readout.h"

#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "editor/piano_roll_view_model.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

// Cell widths before text scaling, in the order of the value and caption arrays in paintEvent().
constexpr double kCellWidths[] = {46, 52, 54};
constexpr int kSeparatorRoom = 7;
constexpr int kHorizontalPadding = 8;
constexpr int kVerticalPadding = 3;
constexpr double kReadoutCornerRadius = 5;
constexpr double kSeparatorHeight = 22;

// The cast drops the fraction. Size and painting both round cell by cell through this function, so
// their totals agree.
int scaled(double points)
{
    return static_cast<int>(TextScale::shared().fontSize(points));
}

QFont valueFont()
{
    QFont font = scaledFont(13);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont captionFont()
{
    QFont font = scaledFont(7.5);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    return font;
}

} // namespace

TransportReadout::TransportReadout(PianoRollViewModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Mouse events go to the widget underneath, so a button that carries this readout still gets
    // its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    followTextScale(this);
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        using P = PianoRollViewModel::Property;
        if (property == P::playheadTick || property == P::document)
            refresh();
    });
    // Captions are looked up while painting, so a repaint is enough to change their language.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { update(); });
    refresh();
}

void TransportReadout::refresh()
{
    TransportReadoutTexts texts = TransportReadoutTexts::at(m_model);
    // The playhead can move by ticks that leave the displayed texts as they were; those moves cost
    // no repaint.
    if (texts.position == m_texts.position && texts.time == m_texts.time && texts.tempo == m_texts.tempo)
        return;
    m_texts = std::move(texts);
    update();
}

QSize TransportReadout::sizeHint() const
{
    // Two paddings and two separators take 16 + 30 = 46 points, which are not scaled. With cells
    // at their unscaled 46, 52 and 54, the total is 198.
    int width = 2 * kHorizontalPadding + 2 * (1 + 2 * kSeparatorRoom);
    for (double cell : kCellWidths)
        width += scaled(cell);
    const int lines = QFontMetrics(valueFont()).height() + QFontMetrics(captionFont()).height();
    // The separator sets a lower limit: at its unscaled 22 points the box is at least 28 high.
    const int height = std::max(lines, scaled(kSeparatorHeight)) + 2 * kVerticalPadding;
    return {width, height};
}

void TransportReadout::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kReadoutCornerRadius, kReadoutCornerRadius);
    p.setClipPath(shape);
    p.fillPath(shape, StudioLook::color(StudioColor::StudioWindowBackground));
    // An inner shadow along the top edge makes the box look recessed.
    QLinearGradient shade(box.topLeft(), QPointF(box.left(), box.center().y()));
    shade.setColorAt(0, QColor(0, 0, 0, 89));
    shade.setColorAt(1, Qt::transparent);
    QPainterPath inner;
    inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kReadoutCornerRadius - 0.5, kReadoutCornerRadius - 0.5);
    p.setPen(QPen(QBrush(shade), 1));
    p.drawPath(inner);

    const QString values[] = {m_texts.position, m_texts.time, m_texts.tempo};
    const AppLanguage &language = AppLanguage::shared();
    const QString captions[] = {language.localized(QStringLiteral("小節.拍")), language.localized(QStringLiteral("分:秒")),
                                language.localized(QStringLiteral("テンポ"))};
    const QFont value = valueFont();
    const QFont caption = captionFont();
    const int valueHeight = QFontMetrics(value).height();
    const int captionHeight = QFontMetrics(caption).height();
    const int top = (height() - valueHeight - captionHeight) / 2;
    int x = kHorizontalPadding;
    for (int cell = 0; cell < 3; ++cell) {
        const int width = scaled(kCellWidths[cell]);
        p.setFont(value);
        p.setPen(StudioLook::color(StudioColor::StudioAccentText));
        p.drawText(QRect(x, top, width, valueHeight), Qt::AlignCenter, values[cell]);
        p.setFont(caption);
        p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
        p.drawText(QRect(x, top + valueHeight, width, captionHeight), Qt::AlignCenter, captions[cell]);
        x += width;
        if (cell < 2) {
            const int separator = scaled(kSeparatorHeight);
            p.fillRect(QRect(x + kSeparatorRoom, (height() - separator) / 2, 1, separator),
                       StudioLook::color(StudioColor::StudioBorder));
            // Skips the room on both sides and the line itself, 15 points. Unscaled, the second
            // cell starts at 8 + 46 + 15 = 69.
            x += 1 + 2 * kSeparatorRoom;
        }
    }
}

} // namespace orvel
