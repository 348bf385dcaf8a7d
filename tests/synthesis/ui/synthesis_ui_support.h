#pragma once
// Small things the synthesis views' tests share: a player whose duration
// the test sets, short WAV files, and mouse events sent straight to a widget.
#include "app/fake_audio_devices.h"
#include "audio/waveform_data.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>
#include <QtEndian>

#include <cmath>

namespace orvel::testing {

class ScrubPlayer : public FakeWAVPlayer {
  public:
    using WAVPlayer::setDuration;
    using WAVPlayer::setFilePath;
    QList<double> seeks;
    void seek(double seconds) override
    {
        seeks.append(seconds);
        FakeWAVPlayer::seek(seconds);
    }
};

// A mono 16-bit WAV of `seconds` at 8 kHz: a sine of the given peak.
inline bool writeSineWAV(const QString &path, double seconds, double peak)
{
    const int rate = 8000;
    const int frames = int(seconds * rate);
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(32767 * peak * std::sin(2 * M_PI * 440 * i / rate)));
        data.append(reinterpret_cast<const char *>(&v), 2);
    }
    auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray wav = "RIFF" + le32(36 + quint32(data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                     le16(1) + le32(rate) + le32(rate * 2) + le16(2) + le16(16) + "data" +
                     le32(quint32(data.size())) + data;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(wav) == wav.size();
}

inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF at,
                      Qt::MouseButtons held = Qt::LeftButton)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void click(QWidget *widget, QPointF at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

} // namespace orvel::testing
