/*
 * Draws a question-mark symbol as a button and, on a click, builds a popup frame with one Markdown
 * label in it. The title and the text are kept as lookup keys and turned into words when they are
 * needed, so a popover opened after a language change shows the new language. The frame deletes
 * itself when it closes, and the guarded pointer m_popover then becomes null, which is how
 * popover() and popoverLabel() come to answer none.
 */
#include "app/ui/settings/help_button.h"

#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

HelpButton::HelpButton(const QString &titleKey, const QString &textKey, QWidget *parent)
    : QAbstractButton(parent), m_title(titleKey), m_text(textKey)
{
    setCursor(Qt::PointingHandCursor);
    // The Tab key reaches the button, but a mouse click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::TabFocus);
    attachStudioTooltip(this, [this] { return AppLanguage::shared().localized(m_title); });
    connect(this, &QAbstractButton::clicked, this, &HelpButton::showPopover);
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            [this] { setAccessibleName(AppLanguage::shared().localized(m_title)); });
    // The side from sizeHint() and the drawn symbol both follow the text scale, so the layout has
    // to ask for the size again and the button has to repaint.
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QSize HelpButton::sizeHint() const
{
    // The fraction is cut off before the 4 is added: a scaled size of 15.4 gives 15 + 4 = 19.
    const int side = int(TextScale::shared().fontSize(14)) + 4;
    return {side, side};
}

void HelpButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double points = TextScale::shared().fontSize(14);
    const QPixmap symbol = studioSymbol(QStringLiteral("questionmark.circle"),
                                        StudioLook::color(SettingsPalette::kTextSecondary), points,
                                        devicePixelRatioF());
    // The pixmap counts device pixels while the painter works in logical ones: 28 pixels at a
    // ratio of 2 are centred as 14.
    const QSizeF size = QSizeF(symbol.size()) / symbol.devicePixelRatio();
    p.setOpacity(isDown() ? 0.6 : 1.0);
    p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), symbol);
}

QLabel *HelpButton::popoverLabel() const
{
    // The search works because showPopover() puts a single label into the frame.
    return m_popover ? m_popover->findChild<QLabel *>() : nullptr;
}

void HelpButton::showPopover()
{
    // At most one popover is tracked: an earlier one is closed before m_popover is pointed at the
    // new frame.
    if (m_popover)
        m_popover->close();
    // The popup flag makes the frame a window of its own, closed by a click outside it, although
    // the button stays its parent and owner.
    auto *popover = new QFrame(this, Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    QPalette colours = popover->palette();
    colours.setColor(QPalette::Window, StudioLook::color(SettingsPalette::kCardFill));
    colours.setColor(QPalette::WindowText, StudioLook::color(SettingsPalette::kTextPrimary));
    popover->setPalette(colours);
    popover->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(popover);
    column->setContentsMargins(kPopoverPadding, kPopoverPadding, kPopoverPadding,
                               kPopoverPadding);
    auto *label = new QLabel(popover);
    label->setTextFormat(Qt::MarkdownText);
    label->setWordWrap(true);
    label->setFont(scaledFont(14));
    // A line break of the help text stays a line break in Markdown.
    label->setText(AppLanguage::shared().localized(m_text).replace(QLatin1Char('\n'),
                                                                   QStringLiteral("  \n")));
    // 460 - 2 * 16 = 428. The fixed width settles where the words wrap, and so the height that
    // adjustSize() finds.
    label->setFixedWidth(kPopoverWidth - 2 * kPopoverPadding);
    column->addWidget(label);
    // The placement below reads the frame's width and height, so the frame must have its final
    // size first.
    popover->adjustSize();
    // Centred under the button with a gap of 4: for a button 18 wide and a frame 460 wide, x
    // starts at 9 - 230 = -221 from the button's left edge.
    QPoint at = mapToGlobal(QPoint(width() / 2 - popover->width() / 2, height() + 4));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires, when the frame is wider than the screen. It then starts at the left edge.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - popover->width())));
        // Without room below, the frame goes above the button with the same gap of 4.
        if (at.y() + popover->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popover->height() - 4);
    }
    popover->move(at);
    m_popover = popover;
    popover->show();
}

} // namespace orvel
