#pragma once

#include "audio/waveform_data.h"

#include <QFuture>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

template <typename T> class QFutureWatcher;

namespace orvel {

class WAVPlayer;

// A take's waveform as a strip of thin bars, with the played part tinted
// and a playhead; a click or drag anywhere on the strip moves the play
// position when the button is released. The waveform is analysed off the
// main thread once per path; a result for a path no longer shown is
// dropped. The bars are drawn once per waveform, size and look, so a
// repaint during playback only moves the tint and the playhead.
class WAVScrubBar : public QWidget {
    Q_OBJECT

  public:
    // Starts the analysis of a file; the future gives none for a file that
    // cannot be read.
    using Loader = std::function<QFuture<WaveformData::Shared>(const QString &path)>;

    static constexpr int kSamplesPerPeak = 512;
    static constexpr QSize kMinimumSize{60, 36};

    explicit WAVScrubBar(WAVPlayer &player, QWidget *parent = nullptr, Loader loader = {});
    ~WAVScrubBar() override;

    // A new path starts a new analysis once the strip is on screen.
    void setWavPath(const QString &path);
    const QString &wavPath() const { return m_wavPath; }

    const std::optional<QString> &loadingPath() const { return m_loadingPath; }
    const WaveformData::Shared &waveform() const { return m_waveform; }
    bool isDragging() const { return m_dragging; }
    double dragFraction() const { return m_dragFrac; }
    // The part drawn as played, 0 to 1 (0 while the duration is unknown).
    double playedFraction() const;

    QSize sizeHint() const override { return {180, 36}; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void loadWaveformIfNeeded();
    void dragTo(double x);
    void endDrag();
    void playerChanged();
    void updateAround(double fromX, double toX);
    double playheadX() const;
    const QPixmap &bars();

    WAVPlayer &m_player;
    Loader m_loader;
    QString m_wavPath;
    std::optional<QString> m_loadingPath;
    WaveformData::Shared m_waveform;
    QPointer<QFutureWatcher<WaveformData::Shared>> m_watcher;
    bool m_dragging = false;
    double m_dragFrac = 0;
    double m_drawnPlayheadX = 0;

    // The bars drawn for one waveform, size, pixel ratio and colour.
    QPixmap m_bars;
    WaveformData::Shared m_barsWaveform;
    QSize m_barsSize;
    qreal m_barsRatio = 0;
    QRgb m_barsColor = 0;
};

} // namespace orvel
