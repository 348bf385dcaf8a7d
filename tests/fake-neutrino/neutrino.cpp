// Stand-in for NEUTRINO's synthesiser:
//   neutrino full.lab timing.lab output.f0 output.melspec output.wav voice/
//            -n threads [-i trace] [-f key] [-S support/] [-m | -g id] [-p n]
//            [--skip-timing] [--skip-f0] [--skip-melspec] [--skip-wav] [-t]
// It turns the labels into a timing list (100 ns units), a pitch curve of
// one float32 per 5 ms frame following the notes, and a sung-like tone that
// follows that curve, printing progress as the real program does.
//
// Behaviour for tests, through the environment:
//   FAKE_NEUTRINO_MODE=hang             ignore SIGTERM and never finish
//   FAKE_NEUTRINO_MODE=missing-library  fail as a program whose library is gone
//   FAKE_NEUTRINO_MODE=fail             exit 1 after the first stage
//   FAKE_NEUTRINO_LINES=<n>             print n extra progress lines
//   FAKE_NEUTRINO_ERROR_LINES=<n>       after the first stage, print n error
//                                       lines, the middle one naming measure 2,
//                                       then exit 1
//   FAKE_NEUTRINO_DELAY_MS=<ms>         after the first stage, print a line and
//                                       sleep that long (a terminate request
//                                       ends it) before going on
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Label {
    long long start = 0, end = 0;
    int pitch = -1;
    QString symbol;
};

void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QList<Label> readLabels(const QString &path, bool withPitch)
{
    QList<Label> labels;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return labels;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() < 3)
            continue;
        Label label;
        label.start = parts[0].toLongLong();
        label.end = parts[1].toLongLong();
        if (withPitch && parts.size() >= 5) {
            label.pitch = parts[2].toInt();
            label.symbol = parts[4];
        } else {
            label.symbol = parts[2];
        }
        labels.append(label);
    }
    return labels;
}

constexpr int kTakeRate = 48000;

// The take sung along the pitch curve, as 16-bit samples.
QList<qint16> takeSamples(const QList<float> &f0)
{
    constexpr int frameSamples = kTakeRate / 200; // 5 ms
    QList<qint16> samples;
    samples.reserve(f0.size() * frameSamples);
    double phase = 0, level = 0;
    for (float hz : f0) {
        for (int i = 0; i < frameSamples; ++i) {
            const double target = hz > 0 ? 0.3 : 0.0;
            level += (target - level) * 0.002; // soft attack and release
            if (hz > 0)
                phase += 2 * M_PI * hz / kTakeRate;
            const double s = level * (std::sin(phase) + 0.3 * std::sin(2 * phase));
            samples.append(static_cast<qint16>(std::lround(std::clamp(s, -1.0, 1.0) * 32767)));
        }
    }
    return samples;
}

// A mono WAV file at the take's rate of `data`, samples of `bits` bits in
// `format` (1: PCM, 3: IEEE float).
QByteArray monoWav(const QByteArray &data, quint16 format, quint16 bits)
{
    auto u32 = [](QByteArray &b, quint32 v) { b.append(reinterpret_cast<const char *>(&v), 4); };
    auto u16 = [](QByteArray &b, quint16 v) { b.append(reinterpret_cast<const char *>(&v), 2); };
    const quint16 frameBytes = bits / 8;
    QByteArray wav("RIFF");
    u32(wav, 36 + data.size());
    wav.append("WAVEfmt ");
    u32(wav, 16);
    u16(wav, format);
    u16(wav, 1);
    u32(wav, kTakeRate);
    u32(wav, kTakeRate * frameBytes);
    u16(wav, frameBytes);
    u16(wav, bits);
    wav.append("data");
    u32(wav, data.size());
    wav.append(data);
    return wav;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

bool writeWav(const QString &path, const QList<float> &f0)
{
    const QList<qint16> samples = takeSamples(f0);
    const QByteArray pcm(reinterpret_cast<const char *>(samples.constData()),
                         samples.size() * qsizetype(sizeof(qint16)));
    return writeBytes(path, monoWav(pcm, 1, 16));
}

// The take as float samples, every `every`th of them one of `broken` in turn.
bool writeBrokenFloatWav(const QString &path, const QList<float> &f0, qsizetype every,
                         const QList<float> &broken)
{
    const QList<qint16> pcm = takeSamples(f0);
    QByteArray samples;
    samples.reserve(pcm.size() * 4);
    for (qsizetype i = 0; i < pcm.size(); ++i) {
        float s = pcm[i] / 32768.0f;
        if (i % every == 0)
            s = broken[(i / every) % broken.size()];
        samples.append(reinterpret_cast<const char *>(&s), 4);
    }
    return writeBytes(path, monoWav(samples, 3, 32));
}

// A singer that damages its take and still ends well, through the
// environment:
//   FAKE_NEUTRINO_TAKE=missing|empty|random|fifo|nonfinite|absurd
//       after a normal run, output.wav is removed, emptied, replaced by
//       random bytes or by a FIFO, or rewritten as float samples with NaN and
//       infinities among them (every 97th) or with one sample of 1e30 in a
//       thousand; the program still exits 0
//   FAKE_NEUTRINO_TAKE=fifo-link|zero-link|huge
//       output.wav becomes a link to a FIFO beside it (output.wav.fifo) or
//       to /dev/zero, or the take is followed by a hole that makes the file
//       300 MiB (sparse: it takes no room on the disk)
//   FAKE_NEUTRINO_TAKE_IN=<text>
//       only a take whose path holds <text> (one track of several)
bool damageTake(const QString &path, const QList<float> &f0)
{
    const QByteArray how = qgetenv("FAKE_NEUTRINO_TAKE");
    const QString only = qEnvironmentVariable("FAKE_NEUTRINO_TAKE_IN");
    if (how.isEmpty() || (!only.isEmpty() && !path.contains(only)))
        return true;
    if (how == "nonfinite")
        return writeBrokenFloatWav(path, f0, 97, {NAN, INFINITY, -INFINITY});
    if (how == "absurd")
        return writeBrokenFloatWav(path, f0, 1000, {1e30f});
    if (how == "huge")
        return ::truncate(QFile::encodeName(path).constData(), 300LL << 20) == 0;
    QFile::remove(path);
    if (how == "empty")
        return writeBytes(path, QByteArray());
    if (how == "random") {
        QByteArray noise(4096, '\0');
        quint32 x = 2463534242u;
        for (char &c : noise) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = static_cast<char>(x);
        }
        return writeBytes(path, noise);
    }
    if (how == "fifo")
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (how == "fifo-link") {
        const QString fifo = path + QStringLiteral(".fifo");
        return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, path);
    }
    if (how == "zero-link")
        return QFile::link(QStringLiteral("/dev/zero"), path);
    return how == "missing";
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv("FAKE_NEUTRINO_MODE");
    if (mode == "missing-library") {
        std::fprintf(stderr, "%s: error while loading shared libraries: libonnxruntime.so.1: "
                             "cannot open shared object file: No such file or directory\n",
                     argv[0]);
        return 127;
    }
    if (argc < 7) {
        std::fprintf(stderr, "usage: neutrino full.lab timing.lab output.f0 output.melspec "
                             "output.wav model_directory [options]\n");
        return 2;
    }
    const QString fullLab = QString::fromLocal8Bit(argv[1]);
    const QString timingLab = QString::fromLocal8Bit(argv[2]);
    const QString f0Path = QString::fromLocal8Bit(argv[3]);
    const QString melPath = QString::fromLocal8Bit(argv[4]);
    const QString wavPath = QString::fromLocal8Bit(argv[5]);
    const QString voiceDir = QString::fromLocal8Bit(argv[6]);

    int transpose = 0;
    bool skipTiming = false, skipF0 = false, skipMel = false, skipWav = false;
    QString trace;
    for (int i = 7; i < argc; ++i) {
        const char *a = argv[i];
        auto next = [&]() -> const char * { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(a, "-f")) transpose = std::atoi(next());
        else if (!std::strcmp(a, "-n") || !std::strcmp(a, "-g") || !std::strcmp(a, "-p") ||
                 !std::strcmp(a, "-S")) next();
        else if (!std::strcmp(a, "-i")) trace = QString::fromLocal8Bit(next());
        else if (!std::strcmp(a, "--skip-timing")) skipTiming = true;
        else if (!std::strcmp(a, "--skip-f0")) skipF0 = true;
        else if (!std::strcmp(a, "--skip-melspec")) skipMel = true;
        else if (!std::strcmp(a, "--skip-wav")) skipWav = true;
        else if (!std::strcmp(a, "-m") || !std::strcmp(a, "-t")) {}
        else {
            std::fprintf(stderr, "ERROR: unknown option %s\n", a);
            return 2;
        }
    }

    if (!QFileInfo(voiceDir).isDir()) {
        std::fprintf(stderr, "ERROR: model directory %s does not exist\n", argv[6]);
        return 1;
    }
    const QList<Label> labels = readLabels(fullLab, true);
    if (labels.isEmpty()) {
        std::fprintf(stderr, "ERROR: cannot read %s: No such file or directory\n", argv[1]);
        return 1;
    }

    say("NEUTRINO (stand-in) - voice %s", QDir(voiceDir).dirName().toUtf8().constData());
    const int extra = qEnvironmentVariableIntValue("FAKE_NEUTRINO_LINES");
    // Written as fast as the pipe takes them, not flushed line by line.
    for (int i = 0; i < extra; ++i)
        std::printf("[%d/%d] predicting\n", i + 1, extra);
    std::fflush(stdout);

    // Stage 1: timing.
    QList<Label> timing;
    if (skipTiming) {
        timing = readLabels(timingLab, false);
        say("[1/4] timing: read edited timing.lab (%lld rows)", static_cast<long long>(timing.size()));
    } else {
        QByteArray text;
        for (const Label &l : labels) {
            text += QByteArray::number(l.start) + ' ' + QByteArray::number(l.end) + ' ' +
                    l.symbol.toUtf8() + '\n';
        }
        if (!writeBytes(timingLab, text)) {
            std::fprintf(stderr, "ERROR: cannot write %s: Permission denied\n", argv[2]);
            return 1;
        }
        say("[1/4] timing prediction done");
    }
    if (mode == "fail") {
        std::fprintf(stderr, "ERROR: inference failed in measure 2\n");
        return 1;
    }
    if (const int errors = qEnvironmentVariableIntValue("FAKE_NEUTRINO_ERROR_LINES"); errors > 0) {
        // Buffered: millions of lines, written as fast as the pipe takes them.
        std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
        for (int i = 0; i < errors; ++i) {
            if (i == errors / 2)
                std::fprintf(stderr, "ERROR: inference failed in measure 2\n");
            else
                std::fprintf(stderr, "ERROR: frame %d: acoustic feature out of range\n", i);
        }
        std::fflush(stderr);
        return 1;
    }
    if (const int delay = qEnvironmentVariableIntValue("FAKE_NEUTRINO_DELAY_MS"); delay > 0) {
        say("[2/4] NEUTRINO inference (slow) ...");
        QThread::msleep(static_cast<unsigned long>(delay));
    }
    if (mode == "hang") {
        std::signal(SIGTERM, SIG_IGN);
        say("[2/4] NEUTRINO inference ...");
        for (;;)
            pause();
    }

    // Stage 2: pitch curve, one float32 per 5 ms frame (0 = unvoiced).
    QList<float> f0;
    if (skipF0) {
        QFile file(f0Path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray raw = file.readAll();
            f0.resize(raw.size() / 4);
            std::memcpy(f0.data(), raw.constData(), f0.size() * 4);
        }
        say("[2/4] f0: read edited output.f0 (%lld frames)", static_cast<long long>(f0.size()));
    } else {
        const long long endUnits = labels.last().end;
        const qsizetype frames = static_cast<qsizetype>(endUnits / 50000) + 1;
        f0.fill(0.0f, frames);
        for (const Label &l : labels) {
            if (l.pitch < 0)
                continue;
            const float hz = 440.0f * std::pow(2.0f, (l.pitch + transpose - 69) / 12.0f);
            for (long long f = l.start / 50000; f < l.end / 50000 && f < frames; ++f)
                f0[f] = hz;
        }
        QByteArray bytes(reinterpret_cast<const char *>(f0.constData()), f0.size() * 4);
        if (!writeBytes(f0Path, bytes)) {
            std::fprintf(stderr, "ERROR: cannot write %s\n", argv[3]);
            return 1;
        }
        say("[2/4] NEUTRINO f0 prediction done");
    }
    say("50%% neural inference");

    // Stage 3: mel spectrogram (only its presence matters to Orvel).
    if (!skipMel) {
        QByteArray mel(f0.size() * 4 * 8, '\0');
        if (!writeBytes(melPath, mel))
            return 1;
        say("[3/4] melspec done");
    }

    // Stage 4: waveform.
    if (!skipWav) {
        say("NSF vocoder");
        if (!writeWav(wavPath, f0)) {
            std::fprintf(stderr, "ERROR: cannot write %s\n", argv[5]);
            return 1;
        }
        say("[4/4] waveform done");
        if (!damageTake(wavPath, f0))
            return 1;
    }
    if (!trace.isEmpty()) {
        QByteArray text;
        text += "phrase 0 " + QByteArray::number(labels.first().start) + ' ' +
                QByteArray::number(labels.last().end) + '\n';
        writeBytes(trace, text);
    }
    say("100%% done");
    return 0;
}
