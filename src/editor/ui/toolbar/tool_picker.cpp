/*
 * Draws a floating row of tool buttons and reports which one was clicked. The picker creates its
 * buttons in the constructor in the order of allPianoRollTools(), and that order ties together the
 * button positions, the index sent with toolChosen and the index used to place the panel. The
 * current tool is set at construction and not changed afterwards, so showing another one takes a
 * new picker. The buttons paint themselves and ask the picker's static functions for their symbol
 * and title.
 */
#include "editor/ui/toolbar/tool_picker.h"

#include "base/app_language.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "editor/canvas/canvas_navigation.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

namespace {

constexpr double kButtonCornerRadius = 3;
constexpr double kCurrentWashAlpha = 0.18;
// The panel lets a little of what lies behind show through.
constexpr double kPanelAlpha = 0.92;

} // namespace

ToolPickerButton::ToolPickerButton(PianoRollTool tool, bool current, QWidget *parent)
    : QAbstractButton(parent), m_tool(tool), m_current(current)
{
    // No layout arranges the buttons inside the content widget, so the size has to be set here.
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(ToolPicker::accessibleTitle(tool));
    setToolTip(accessibleName());
}

QSize ToolPickerButton::sizeHint() const
{
    return {kToolPickerButtonWidth, kToolPickerButtonHeight};
}

void ToolPickerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    // The wash takes precedence over the pressed fill, so the current tool's button looks the same
    // while it is held down.
    if (m_current) {
        QColor wash = accent;
        wash.setAlphaF(kCurrentWashAlpha);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), kButtonCornerRadius, kButtonCornerRadius);
        painter.fillPath(path, wash);
    } else if (isDown()) {
        painter.fillRect(rect(), StudioLook::color(StudioColor::StudioSubtleFill));
    }
    const QColor tint = m_current ? accent : StudioLook::color(StudioColor::StudioText);
    const QPixmap symbol =
        studioSymbol(ToolPicker::symbolName(m_tool), tint, ToolPicker::kSymbolPoints, devicePixelRatioF());
    // Centring uses the size in points; on a high-density screen the pixmap's pixel count would be
    // larger and shift the symbol.
    const QSizeF size = symbol.deviceIndependentSize();
    painter.drawPixmap(QPointF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0), symbol);
}

ToolPicker::ToolPicker(PianoRollTool current, QWidget *parent) : PopoverFrame(parent), m_current(current)
{
    auto *content = new QWidget;
    const QList<PianoRollTool> &tools = allPianoRollTools();
    for (qsizetype i = 0; i < tools.size(); ++i) {
        auto *button = new ToolPickerButton(tools[i], tools[i] == current, content);
        button->move(int(i) * kToolPickerButtonStep + kToolPickerInset, kToolPickerInset);
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QAbstractButton::clicked, this, [this, i] { Q_EMIT toolChosen(int(i)); });
        m_buttons.append(button);
    }
    setContent(content);
    setContentSize({kToolPickerWidth, kToolPickerHeight});
    setMouseReplay(true);
}

void ToolPicker::showAtPointer(QPoint globalPoint)
{
    const int index = int(allPianoRollTools().indexOf(m_current));
    // The layout must run before adjustSize(), so that the panel has its final size before it is
    // shown.
    layout()->activate();
    adjustSize();
    // A current tool that is not in the list gives index -1, which is raised to 0 and so places
    // the first button. Subtracting the border on both axes makes up for the frame around the
    // content.
    move(toolPickerOrigin(globalPoint, std::max(index, 0)) - QPoint(kBorder, kBorder));
    show();
    raise();
}

QString ToolPicker::symbolName(PianoRollTool tool)
{
    switch (tool) {
    case PianoRollTool::Arrow:
        return QStringLiteral("cursorarrow");
    case PianoRollTool::Pencil:
        return QStringLiteral("pencil");
    case PianoRollTool::Eraser:
        return QStringLiteral("eraser");
    case PianoRollTool::Scissors:
        return QStringLiteral("scissors");
    }
    // Reached only by a value outside the four cases. Without a default label the compiler can
    // warn when a new tool is not handled.
    return {};
}

QString ToolPicker::accessibleTitle(PianoRollTool tool)
{
    const AppLanguage &language = AppLanguage::shared();
    switch (tool) {
    case PianoRollTool::Arrow:
        return language.localized(QStringLiteral("矢印"));
    case PianoRollTool::Pencil:
        return language.localized(QStringLiteral("鉛筆"));
    case PianoRollTool::Eraser:
        return language.localized(QStringLiteral("消しゴム"));
    case PianoRollTool::Scissors:
        return language.localized(QStringLiteral("ハサミ"));
    }
    return {};
}

void ToolPicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the half-point inset keeps the outer half of a one-point
    // outline inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
    QColor fill = StudioLook::color(StudioColor::StudioRaised);
    fill.setAlphaF(kPanelAlpha);
    painter.fillPath(path, fill);
    painter.setPen(QPen(StudioLook::color(StudioColor::StudioHairline), kBorder));
    painter.drawPath(path);
}

} // namespace orvel
