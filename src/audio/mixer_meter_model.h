#pragma once

#include "audio/mixer_meter.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QTimer;

namespace orvel {

class MIDIPreviewPlayer;
class WAVPlayer;

// What the mixer's master meter shows: the two players' output peaks turned
// into smoothed left and right levels with peak holds, and whether the note
// preview is audible, updated 30 times a second while metering runs. A rise
// shows at once, a fall is limited; a hold stays 1.5 s and then sinks. The
// four levels are announced only when they move by a 1/400 step, so a
// steady meter repaints nothing. Main thread only.
class MixerMeterModel : public QObject {
    Q_OBJECT

  public:
    enum class Property { left, right, holdLeft, holdRight, previewSounding };

    // Seconds of a monotonic clock.
    using Clock = std::function<double()>;

    // Without a clock, the process's monotonic clock.
    explicit MixerMeterModel(Clock clock = {}, QObject *parent = nullptr);
    ~MixerMeterModel() override;

    double left() const { return m_left; }
    double right() const { return m_right; }
    double holdLeft() const { return m_holdLeft; }
    double holdRight() const { return m_holdRight; }
    bool previewSounding() const { return m_previewSounding; }

    // Starts the display timer over the two players unless it runs. The
    // players are held weakly: once either is gone, a tick does nothing.
    void start(WAVPlayer *wav, MIDIPreviewPlayer *preview);
    // Stops the timer and shows silence.
    void stop();
    bool isRunning() const;

    // One timer tick: reads the players and runs update().
    void tick();
    // One smoothing step at clock time `now`.
    void update(const QList<double> &wavPeakDB, bool wavPlaying, const QList<double> &previewPeaks,
                bool previewPlaying, double now);
    // Stores each level whose value rounded to 1/400 differs from the stored
    // one rounded the same way; the rest keep their exact stored value.
    void publish(double left, double right, double holdLeft, double holdRight);

  Q_SIGNALS:
    void propertyChanged(orvel::MixerMeterModel::Property property);

  private:
    void write(Property property, double &slot, double value);
    MixerMeter::PeakHold nextHold(MixerMeter::PeakHold &hold, double level, double now, double dt) const;

    Clock m_clock;
    QTimer *m_timer = nullptr;
    QPointer<WAVPlayer> m_wav;
    QPointer<MIDIPreviewPlayer> m_preview;
    double m_left = 0.0;
    double m_right = 0.0;
    double m_holdLeft = 0.0;
    double m_holdRight = 0.0;
    bool m_previewSounding = false;
    MixerMeter::PeakHold m_peakL;
    MixerMeter::PeakHold m_peakR;
    double m_lastTick = 0.0;
    std::optional<double> m_lastPreviewAudibleAt;
};

} // namespace orvel
