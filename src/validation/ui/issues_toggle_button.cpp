/*
 * Paints a text button in two styles and sizes it to its content. The setters store a value and
 * ask for a repaint, and also for a new layout where the size depends on it. sizeHint() and
 * paintEvent() measure with the same fonts, texts and gap, so a change to one has to be made in
 * the other or the text no longer fits its padding.
 */
#include "validation/ui/issues_toggle_button.h"

#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"

#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {
constexpr int kCountGap = 6;
}

IssuesToggleButton::IssuesToggleButton(Style style, QWidget *parent) : QAbstractButton(parent), m_style(style)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IssuesToggleButton::setTitle(const QString &title)
{
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

void IssuesToggleButton::setCount(std::optional<qsizetype> count)
{
    // Compares the raw values, so a change from none to 0 still repaints although shownCount()
    // gives none for both.
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

std::optional<qsizetype> IssuesToggleButton::shownCount() const
{
    if (m_count && *m_count >= 1)
        return m_count;
    return std::nullopt;
}

void IssuesToggleButton::setSelected(bool selected)
{
    // Selection changes colours but no measure, so a repaint is enough and the layout is left
    // alone.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QFont IssuesToggleButton::titleFont() const
{
    if (m_style == Style::chip)
        return scaledFont(13);
    QFont font = scaledFont(14);
    font.setBold(true);
    return font;
}

QFont IssuesToggleButton::countFont() const
{
    return scaledFont(13);
}

QString IssuesToggleButton::countText() const
{
    const auto count = shownCount();
    return count ? QString::number(*count) : QString();
}

QSize IssuesToggleButton::sizeHint() const
{
    const QFontMetrics title(titleFont());
    int width = title.horizontalAdvance(text());
    int height = title.height();
    if (m_style == Style::tab && shownCount()) {
        const QFontMetrics count(countFont());
        width += kCountGap + count.horizontalAdvance(countText());
        height = std::max(height, count.height());
    }
    // The padding counts once per side: a tab title 50 wide with a count 10 wide asks for 50 + 6 +
    // 10 + 28 = 94.
    const QSize pad = m_style == Style::tab ? QSize(14, 8) : QSize(10, 4);
    return {width + 2 * pad.width(), height + 2 * pad.height()};
}

void IssuesToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so the tint and both texts fade together while the button is
    // down.
    if (isDown())
        p.setOpacity(0.6);
    QColor accent = StudioLook::color(StudioColor::StudioAccent);
    if (m_style == Style::tab) {
        if (m_selected) {
            accent.setAlphaF(0.18f);
            p.fillRect(rect(), accent);
        }
    } else if (m_selected) {
        accent.setAlphaF(0.2f);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(shape, accent);
    }

    const QColor textColor = StudioLook::color(m_selected ? StudioColor::StudioAccentText
                                                          : StudioColor::StudioTextTertiary);
    const QFontMetrics title(titleFont());
    const int titleWidth = title.horizontalAdvance(text());
    const QString count = m_style == Style::tab ? countText() : QString();
    // Includes the gap before the number, so title and count are centred as one block; without a
    // count the title is centred alone.
    const int countWidth = count.isEmpty() ? 0 : kCountGap + QFontMetrics(countFont()).horizontalAdvance(count);
    const int left = (width() - titleWidth - countWidth) / 2;
    p.setFont(titleFont());
    p.setPen(textColor);
    p.drawText(QRect(left, 0, titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (!count.isEmpty()) {
        p.setFont(countFont());
        p.setPen(StudioLook::color(StudioColor::StudioTextTertiary));
        p.drawText(QRect(left + titleWidth + kCountGap, 0, countWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   count);
    }
}

} // namespace orvel
