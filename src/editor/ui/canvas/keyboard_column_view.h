#pragma once

#include "editor/canvas/keyboard_column_layout.h"

#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

// The piano keys to the left of the canvas, one per pitch row, scrolled in
// step with it by the pane. It marks the Cs, and with scale assist on the
// roots and the pitches outside the scale; it lights the keys held on a
// MIDI keyboard and the key under the mouse. Pressing or dragging over the
// keys plays each newly entered pitch once; no note-off is sent, the
// preview ends by itself.
class KeyboardColumnView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 64;

    explicit KeyboardColumnView(QWidget *parent = nullptr);

    const KeyboardColumnLayout &keyLayout() const { return m_layout; }
    void setNoteHeight(double noteHeight);
    void setScrollOffsetY(double offset);
    void setScaleAssist(const ScaleAssist &scaleAssist);
    void setCollapsedRows(std::optional<QList<int>> rows);
    void setHeldPitches(QSet<int> pitches);

    // Plays a pitch (the pane previews it at velocity 80 for 0.35 s).
    std::function<void(int pitch)> onKeyPressed;

    std::optional<int> pressedPitch() const { return m_pressedPitch; }

    QSize sizeHint() const override { return {kWidth, 400}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void handlePointer(double y);

    KeyboardColumnLayout m_layout;
    QSet<int> m_heldPitches;
    int m_lastPlayedPitch = -1;
    std::optional<int> m_pressedPitch;
};

} // namespace orvel
