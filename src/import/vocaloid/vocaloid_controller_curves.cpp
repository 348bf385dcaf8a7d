/*
 * Works out what a track's controller curves mean for its notes and records it in the import
 * findings. Points are sorted by tick, then each note is asked whether one value holds over its
 * whole length. A steady bend of whole semitones becomes a pitch offset and a steady DYN of 0
 * marks the note silent. What remains is reported as a curve, at the first point that leaves the
 * neutral value.
 */
#include "import/vocaloid/vocaloid_controller_curves.h"

#include "import/import_findings.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// The note's end on the song's time line; a note never ends past the
// ceiling twice over, so the sum cannot overflow.
int64_t noteEnd(const NoteEvent &note)
{
    return note.endTick();
}

} // namespace

// The neutral value serves twice: it holds before a curve's first point, and points equal to it
// are not reported as a curve.
int64_t vocaloidControllerDefault(const QString &name)
{
    static const QHash<QString, int64_t> defaults = {
        {QStringLiteral("DYN"), 64}, {QStringLiteral("BRE"), 0},   {QStringLiteral("BRI"), 64},
        {QStringLiteral("CLE"), 0},  {QStringLiteral("GEN"), 64},  {QStringLiteral("POR"), 64},
        {QStringLiteral("PIT"), 0},  {QStringLiteral("PBS"), 2},   {QStringLiteral("XSY"), 0},
        {QStringLiteral("GWL"), 0},  {QStringLiteral("OPE"), 127},
    };
    return defaults.value(name, 0);
}

QList<ControllerPoint> controllerPoints(const QString &name, const ControllerMap &map)
{
    QList<ControllerPoint> points = map.value(name);
    // The sort must be stable: of several points on one tick, controllerValue takes the last,
    // which is then the last in the file.
    std::stable_sort(
        points.begin(), points.end(),
        [](const ControllerPoint &a, const ControllerPoint &b) { return a.tick < b.tick; });
    return points;
}

std::optional<int64_t> controllerValue(const NoteEvent &note, const QList<ControllerPoint> &points,
                                       int64_t defaultValue)
{
    // Needs points sorted by tick. It finds the first point after the note's start, so a point
    // exactly on the start is already in force.
    const auto after = std::upper_bound(
        points.begin(), points.end(), note.tick,
        [](int64_t tick, const ControllerPoint &point) { return tick < point.tick; });
    const int64_t atStart = after == points.begin() ? defaultValue : std::prev(after)->value;
    const int64_t end = noteEnd(note);
    // The end is exclusive and repeated values do no harm: for a note from 0 to 960 with 64 at 0
    // and at 480, a 70 at 960 still leaves 64.
    for (auto it = after; it != points.end() && it->tick < end; ++it) {
        if (it->value != atStart)
            return std::nullopt;
    }
    return atStart;
}

void ImportFindings::addVocaloidControllerCurves(const ControllerMap &curves,
                                                 const QList<NoteEvent> &notes)
{
    const QList<ControllerPoint> pit = controllerPoints(QStringLiteral("PIT"), curves);
    const QList<ControllerPoint> pbs = controllerPoints(QStringLiteral("PBS"), curves);
    const QList<ControllerPoint> dyn = controllerPoints(QStringLiteral("DYN"), curves);
    QList<const NoteEvent *> wholeNotes;

    for (const NoteEvent &note : notes) {
        const std::optional<int64_t> bend = controllerValue(note, pit, 0);
        if (bend && *bend != 0) {
            const std::optional<int64_t> range =
                controllerValue(note, pbs, vocaloidControllerDefault(QStringLiteral("PBS")));
            if (range) {
                // A bend runs from -8192 to 8191, so each side has its own divisor and a full bend
                // reaches exactly the PBS range in semitones. A bend of 4096 with range 2 gives
                // about 100.01 cents, which rounds to 1 semitone and lies within the 1 cent
                // allowed.
                const double divisor = *bend >= 0 ? 8191.0 : 8192.0;
                const double cents = double(*bend) / divisor * double(*range) * 100.0;
                const double semis = std::round(cents / 100.0);
                if (std::isfinite(semis) && semis != 0 && std::fabs(semis) <= 24 &&
                    std::fabs(cents - semis * 100.0) < 1.0) {
                    addPitchOffset(semis, note, std::nullopt);
                    // Holds pointers into `notes`, which is not changed while this function runs.
                    wholeNotes.append(&note);
                }
            }
        }
        const std::optional<int64_t> dynamics =
            controllerValue(note, dyn, vocaloidControllerDefault(QStringLiteral("DYN")));
        if (dynamics && *dynamics == 0)
            silent.append({note.id, note.tick, note.lyric});
    }

    for (const ControllerPoint &point : pit) {
        if (point.value == 0)
            continue;
        // A bend inside a note that got a pitch offset is already accounted for; the first other
        // non-zero point is reported, and one is enough.
        const bool insideWhole =
            std::any_of(wholeNotes.begin(), wholeNotes.end(), [&](const NoteEvent *n) {
                return point.tick >= n->tick && point.tick < noteEnd(*n);
            });
        if (!insideWhole) {
            addCurve(QStringLiteral("ピッチ曲線"), point.tick);
            break;
        }
    }

    // QMap keeps its names in ascending order.
    for (auto it = curves.cbegin(); it != curves.cend(); ++it) {
        const QString &name = it.key();
        // PIT was handled above, and PBS only scales it, so neither is reported here.
        if (name == QLatin1String("PIT") || name == QLatin1String("PBS") || it->isEmpty())
            continue;
        const int64_t neutral = vocaloidControllerDefault(name);
        for (const ControllerPoint &point : controllerPoints(name, curves)) {
            if (point.value == neutral)
                continue;
            const QString label = name == QLatin1String("DYN") ? QStringLiteral("音量の曲線")
                                  : name == QLatin1String("POR") ? QStringLiteral("ポルタメント")
                                                                 : QStringLiteral("声質");
            // The points are in tick order, so this is the earliest departure from neutral; the
            // break keeps it to one call per controller name.
            addCurve(label, point.tick);
            break;
        }
    }
}

} // namespace orvel
