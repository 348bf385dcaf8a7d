/*
 * Shows a summary of the model's live issues as a coloured symbol with a count badge. The model's
 * liveIssues announcement leads to refresh, which derives a new look and presents it only if it
 * differs. Symbol, help text and badge all come from that one stored look.
 */
#include "app/ui/piano_roll_window/issues_toolbar_button.h"

#include "base/app_language.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/piano_roll_view_model.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

IssuesToolbarButton::IssuesToolbarButton(PianoRollViewModel &model, QWidget *parent)
    : ToolButton(parent), m_model(model)
{
    setLabelFrame({22, 22});
    attachStudioTooltip(this, [this] { return m_look.helpText(); });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onOpenIssues)
            onOpenIssues();
    });
    connect(&model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property property) {
        if (property == PianoRollViewModel::Property::liveIssues)
            refresh();
    });
    // The look has not changed here, but its help text must be set again as the accessible name,
    // so this goes past refresh and its comparison.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, [this] { present(m_look); });
    // Presents directly, because refresh would skip a first look equal to the default one and
    // leave the button without a symbol.
    present(IssueCounterLook::of(model.liveIssues()));
}

void IssuesToolbarButton::refresh()
{
    // A check lists its issues anew after every edit, mostly as many of
    // each severity as before: the button then shows what it showed.
    const IssueCounterLook look = IssueCounterLook::of(m_model.liveIssues());
    if (look != m_look)
        present(look);
}

void IssuesToolbarButton::present(const IssueCounterLook &look)
{
    m_look = look;
    setSymbol(m_look.symbol());
    setLabelColor(m_look.symbolColor());
    setAccessibleName(m_look.helpText());
    update();
}

void IssuesToolbarButton::paintLabel(QPainter &painter, const QRect &area, const QColor &foreground)
{
    ToolButton::paintLabel(painter, area, foreground);
    const std::optional<qsizetype> badge = m_look.badgeCount();
    if (!badge)
        return;
    QFont font = scaledFont(10);
    font.setWeight(QFont::Black);
    const QFontMetrics metrics(font);
    const QString digits = QString::number(*badge);
    const QSizeF size(metrics.horizontalAdvance(digits) + 6, metrics.height() + 2);
    // The badge hangs off the label's top trailing corner.
    const QRectF capsule(QPointF(area.right() + 1 + 6 - size.width(), area.top() - 4), size);
    painter.save();
    // Keeps the badge fully opaque whatever opacity the painter arrives with; restore() brings
    // that back.
    painter.setOpacity(1.0);
    QPainterPath path;
    path.addRoundedRect(capsule, size.height() / 2, size.height() / 2);
    painter.fillPath(path, StudioLook::color(m_look.badgeColor()));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, digits);
    painter.restore();
}

} // namespace orvel
