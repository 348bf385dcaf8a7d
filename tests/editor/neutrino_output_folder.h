#pragma once
// Writes what a NEUTRINO run leaves in its output folder, for the tests of
// loading synthesis results: the pitch curve, the phoneme timing and the sung
// audio. Also collects the log lines written meanwhile.
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <sndfile.h>

#include <vector>

namespace orvel::test {

class NeutrinoOutputFolder
{
public:
    NeutrinoOutputFolder() { m_previous = qInstallMessageHandler(&NeutrinoOutputFolder::collect); s_lines = &m_lines; }
    ~NeutrinoOutputFolder()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // `frames` frames of `hz` as raw little-endian floats.
    QString writePitchCurve(int frames, float hz = 220.0f, const QString &name = QStringLiteral("output.f0"))
    {
        QByteArray bytes(frames * 4, '\0');
        for (int i = 0; i < frames; ++i)
            qToLittleEndian(hz, bytes.data() + i * 4);
        return writeBytes(name, bytes);
    }

    QString writeTiming(const QByteArray &lines, const QString &name = QStringLiteral("timing.lab"))
    {
        return writeBytes(name, lines);
    }

    // A mono WAV of quiet constant level lasting `seconds` at `rate` frames per second.
    QString writeAudio(double seconds, int rate = 1000, const QString &name = QStringLiteral("output.wav"))
    {
        const QString file = path(name);
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *sound = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        std::vector<float> samples(static_cast<size_t>(seconds * rate), 0.25f);
        sf_writef_float(sound, samples.data(), sf_count_t(samples.size()));
        sf_close(sound);
        return file;
    }

    // A quiet 16-bit WAV of `frames` frames whose header says `rate` and
    // `channels`, whatever the samples were sung at.
    QString writeFrames(sf_count_t frames, int rate, int channels, const QString &name)
    {
        const QString file = path(name);
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *sound = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
        std::vector<short> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels),
                                   1000);
        sf_writef_short(sound, samples.data(), frames);
        sf_close(sound);
        return file;
    }

    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    QByteArray read(const QString &name) const
    {
        QFile file(path(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The log lines that start with `prefix`.
    QStringList logged(const QString &prefix) const
    {
        QStringList found;
        for (const QString &line : m_lines) {
            if (line.startsWith(prefix))
                found.append(line);
        }
        return found;
    }

private:
    static void collect(QtMsgType, const QMessageLogContext &, const QString &line)
    {
        if (s_lines)
            s_lines->append(line);
    }

    inline static QStringList *s_lines = nullptr;
    QTemporaryDir m_dir;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace orvel::test
