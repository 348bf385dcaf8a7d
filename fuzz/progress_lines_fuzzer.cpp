// NEUTRINO's console output as a run reads it for progress: cut into lines
// at line feeds, a line that is not UTF-8 dropped as the runner drops it,
// and each line handed to the run's progress parser on a clock that moves
// half a second a line (standard error's lines come as "[STDERR] " and the
// line). A percentage is never negative or undefined, and a remaining time
// never negative.
#include "fuzz_target.h"

#include "synthesis/progress_parser.h"

#include <QStringDecoder>

#include <cmath>

ORVEL_FUZZ_TARGET(progress_lines)
{
    auto clock = std::make_shared<double>(0.0);
    orvel::ProgressParser parser([clock] { return *clock += 0.5; });
    const QByteArrayView output(reinterpret_cast<const char *>(data), qsizetype(size));
    int reports = 0;
    double last = 0;
    qsizetype start = 0;
    while (start < output.size()) {
        qsizetype end = output.indexOf('\n', start);
        if (end < 0)
            end = output.size();
        const QByteArrayView bytes = output.sliced(start, end - start);
        start = end + 1;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder(bytes);
        if (decoder.hasError() || text.isEmpty())
            continue;
        const auto info = parser.parse(text);
        if (!info)
            continue;
        ORVEL_FUZZ_CHECK(std::isfinite(info->percentage) && info->percentage >= 0);
        if (info->eta)
            ORVEL_FUZZ_CHECK(std::isfinite(*info->eta) && *info->eta >= 0);
        ORVEL_FUZZ_CHECK(parser.hasStarted() && parser.lastPercentage() == info->percentage);
        ++reports;
        last = info->percentage;
    }
    ORVEL_FUZZ_OUTCOME("progress: " + std::to_string(reports) + " reports, last " +
                       std::to_string(int(std::lround(last))) + "%");
}
