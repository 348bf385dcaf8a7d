#pragma once

#include "base/ui/popover_frame.h"
#include "model/piano_roll_tool.h"

#include <QAbstractButton>
#include <QList>

namespace orvel {

// One button of the tool picker: the tool's symbol, tinted with the accent
// on an accent wash when it is the current tool.
class ToolPickerButton : public QAbstractButton
{
    Q_OBJECT

public:
    ToolPickerButton(PianoRollTool tool, bool current, QWidget *parent = nullptr);
    PianoRollTool tool() const { return m_tool; }
    bool isCurrent() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PianoRollTool m_tool;
    bool m_current;
};

// The small floating panel a right click on empty canvas opens: one button
// per editor tool (arrow, pencil, eraser, scissors), 91 × 26 points on a
// translucent fill. Placed with toolPickerOrigin() so the current tool's
// button lies under the pointer.
class ToolPicker : public PopoverFrame
{
    Q_OBJECT

public:
    static constexpr double kCornerRadius = 6;
    static constexpr int kSymbolPoints = 10;

    explicit ToolPicker(PianoRollTool current, QWidget *parent = nullptr);

    const QList<ToolPickerButton *> &buttons() const { return m_buttons; }
    // Opens with the current tool's button centred on `globalPoint`.
    void showAtPointer(QPoint globalPoint);

    static QString symbolName(PianoRollTool tool);
    static QString accessibleTitle(PianoRollTool tool);

Q_SIGNALS:
    // The button at `index` (the tool order) was pressed.
    void toolChosen(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PianoRollTool m_current;
    QList<ToolPickerButton *> m_buttons;
};

} // namespace orvel
