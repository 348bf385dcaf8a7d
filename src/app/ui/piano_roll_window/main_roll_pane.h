#pragma once

#include <QWidget>

namespace orvel {

class AppState;
class KeyboardColumnView;
class MIDIPreviewPlayer;
class PianoRollCanvasHost;
class PianoRollViewModel;
class TimeRulerView;
class VelocityDividerHandle;
class VelocityLaneView;
class VelocityPopupLabel;

// The piano roll proper: the keyboard column on the left; the time ruler,
// the canvas, the velocity lane's divider and the velocity lane on the
// right; the velocity read-out over them while a velocity is dragged. It
// places the drawn views and wires them to the editing model and the
// preview player (every key, placed note and pitch change sounds there).
class MainRollPane : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPreviewVelocity = 80;
    static constexpr double kPlacedPreviewSeconds = 0.35;
    static constexpr double kPitchPreviewSeconds = 0.15;
    static constexpr double kMinimumLaneHeight = 40;
    static constexpr double kMaximumLaneHeight = 300;

    MainRollPane(AppState &app, PianoRollViewModel &model, MIDIPreviewPlayer &player,
                 QWidget *parent = nullptr);

    KeyboardColumnView *keyboard() const { return m_keyboard; }
    TimeRulerView *ruler() const { return m_ruler; }
    PianoRollCanvasHost *canvasHost() const { return m_host; }
    VelocityDividerHandle *divider() const { return m_divider; }
    VelocityLaneView *velocityLane() const { return m_lane; }
    VelocityPopupLabel *velocityPopup() const { return m_popup; }

    // The lane height after the divider moved `distance` points down.
    static double laneHeightAfterDrag(double height, double distance);

  private:
    void refreshKeyboard();
    void refreshLaneHeight();
    void refreshPlaybackFollow();

    AppState &m_app;
    PianoRollViewModel &m_model;
    MIDIPreviewPlayer &m_player;
    KeyboardColumnView *m_keyboard = nullptr;
    QWidget *m_laneCorner = nullptr;
    TimeRulerView *m_ruler = nullptr;
    PianoRollCanvasHost *m_host = nullptr;
    VelocityDividerHandle *m_divider = nullptr;
    VelocityLaneView *m_lane = nullptr;
    VelocityPopupLabel *m_popup = nullptr;
};

} // namespace orvel
