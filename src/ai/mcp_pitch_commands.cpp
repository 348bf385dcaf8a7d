/*
 * Answers the pitch commands: it reports on the curves of the last synthesis, or edits a copy of
 * the frames and hands the result to the host. run fetches song and curves, lets one edit change
 * the copy, counts the frames that differ and commits if there are some. Four edits turn their
 * range arguments into seconds through window, while draw takes its range from its points. Ticks
 * become seconds through the host's function, and seconds become frames by way of the frame
 * interval. Bad arguments leave through refuse, which must not return, since the lines after it
 * rely on the check.
 */
#include "ai/mcp_pitch_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/app_language.h"
#include "base/sine_swing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace orvel {

namespace {

using Args = McpArguments::Args;

constexpr qsizetype kMaxPoints = 2000;

struct Curve {
    McpPitch pitch;
    std::optional<qsizetype> track; // the track whose synthesis made it
};

// Seconds on the curve's time axis. What window() returns has from < to and lies within the
// curve's frames.
struct Window {
    double from = 0;
    double to = 0;
};

std::optional<Curve> curveOf(const McpHost &host, const MusicDocument &song)
{
    if (!host.pitch)
        return std::nullopt;
    std::optional<McpPitch> pitch = host.pitch();
    if (!pitch)
        return std::nullopt;
    Curve curve{std::move(*pitch), std::nullopt};
    // The track is looked up by identifier because its position may have changed since the
    // synthesis. If it is not found, track stays none: tick ranges still work, but note indices
    // and flatten are refused.
    if (curve.pitch.trackID) {
        for (qsizetype i = 0; i < song.tracks.size(); ++i) {
            if (song.tracks[i].id == *curve.pitch.trackID) {
                curve.track = i;
                break;
            }
        }
    }
    return curve;
}

McpJSON summary(const std::optional<Curve> &curve)
{
    // Having no curve is a normal answer here, whereas the edits fail on it.
    if (!curve)
        return McpJSON::Object{{QStringLiteral("available"), false}};
    const PitchCurve &edited = curve->pitch.edited;
    const qsizetype frames = edited.frequencies.size();
    // The length is frames times interval: 2000 frames of 0.005 s give 10 s. leadInSec is the
    // curve time of tick 0.
    return McpJSON::Object{
        {QStringLiteral("available"), true},
        {QStringLiteral("track"), McpJSON::orNull(curve->track)},
        {QStringLiteral("frames"), frames},
        {QStringLiteral("frameIntervalSec"), edited.frameIntervalSec},
        {QStringLiteral("seconds"), edited.frameIntervalSec * double(frames)},
        {QStringLiteral("leadInSec"), curve->pitch.seconds(0)},
        {QStringLiteral("edited"), edited.frequencies != curve->pitch.original.frequencies},
        {QStringLiteral("transposeSemitones"), curve->pitch.transposeSemitones},
    };
}

// The stretch of the curve the range arguments name; none when it is empty.
std::optional<Window> window(const Args &args, const Curve &curve, const MusicDocument &song)
{
    const PitchCurve &edited = curve.pitch.edited;
    const double dt = edited.frameIntervalSec;
    // The limits lie half a frame inside the ends, so that dropping the fraction lands on a real
    // frame. With 100 frames of 0.01 s they are 0.005 and 0.995, which give frames 0 and 99. With
    // no frames hi falls below lo and the window is empty.
    const double lo = 0.5 * dt;
    const double hi = (double(edited.frequencies.size()) - 0.5) * dt;
    // Looks for the key itself, so a null value counts as present, unlike with
    // McpArguments::isGiven.
    const auto present = [&](const char *name) { return McpArguments::find(args, QString::fromLatin1(name)) != nullptr; };
    Window w;
    if (present("indices")) {
        if (present("fromTick") || present("toTick"))
            refuse(McpMessages::indicesWithWindow());
        if (!curve.track)
            refuse(McpMessages::curveTrackUnknownUseTicks(), McpError::Code::notAvailable);
        const NoteList &notes = song.tracks.at(*curve.track).notes;
        const QList<qsizetype> indices =
            McpArguments::noteIndexList(args, notes.size(), 1, QStringLiteral("直せる"));
        // The window runs from the earliest start to the latest end, so whatever lies between the
        // chosen notes is covered too. The end needs its own maximum: a note from tick 0 to 960
        // outlasts a later one from 480 to 720.
        int64_t start = notes.at(indices.first()).tick;
        int64_t end = notes.at(indices.first()).endTick();
        for (const qsizetype index : indices) {
            start = std::min(start, notes.at(index).tick);
            end = std::max(end, notes.at(index).endTick());
        }
        w = {curve.pitch.seconds(start), curve.pitch.seconds(end)};
    } else {
        const McpArguments::TickWindow ticks = McpArguments::tickWindow(args);
        // A fromTick key, null included, starts at tick 0's time (the lead-in);
        // without it the window starts at the curve's first frame.
        w.from = present("fromTick") ? curve.pitch.seconds(ticks.fromTick) : lo;
        w.to = ticks.toTick ? curve.pitch.seconds(*ticks.toTick) : hi;
    }
    // A range that reaches past the curve is cut to it, not refused.
    w.from = std::max(w.from, lo);
    w.to = std::min(w.to, hi);
    // Negated so that a NaN bound also counts as empty. The edits then return with the frames
    // untouched.
    if (!(w.from < w.to))
        return std::nullopt;
    return w;
}

void vibrato(const Args &args, const Curve &curve, const MusicDocument &song, QList<float> &frames)
{
    // Depth and rate are read before the window, so a bad value is refused even where the window
    // turns out empty.
    const double depth = McpArguments::optionalNumber(args, QStringLiteral("depthCent"), 1.0, 200.0).value_or(40.0);
    const double rate = McpArguments::optionalNumber(args, QStringLiteral("rateHz"), 0.5, 15.0).value_or(5.5);
    const std::optional<Window> w = window(args, curve, song);
    if (!w)
        return;
    const PitchCurve &edited = curve.pitch.edited;
    const std::optional<int64_t> first = McpPitchCommands::frameAt(w->from, edited.frameIntervalSec);
    if (!first || *first < 0 || *first >= frames.size())
        return;
    const std::optional<qsizetype> last = edited.frameIndex(w->to);
    // A window that falls within a single frame has no room for a swing and changes nothing.
    if (!last || *last <= *first)
        return;
    McpPitchCommands::applyVibrato(frames, qsizetype(*first), *last, edited.frameIntervalSec, depth, rate);
}

void smooth(const Args &args, const Curve &curve, const MusicDocument &song, QList<float> &frames)
{
    const int64_t size = McpArguments::optionalInteger(args, QStringLiteral("windowSize"), 3, 51).value_or(9);
    const std::optional<Window> w = window(args, curve, song);
    if (!w)
        return;
    // The smoothing belongs to PitchCurve, so the frames pass through a temporary curve with the
    // same interval and the host's curve stays as it was.
    PitchCurve copy{frames, curve.pitch.edited.frameIntervalSec};
    copy.smooth(w->from, w->to, int(size));
    frames = copy.frequencies;
}

void flatten(const Args &args, const Curve &curve, const MusicDocument &song, QList<float> &frames)
{
    // Needed for a tick window as well, because the target pitches come from the track's notes.
    if (!curve.track)
        refuse(McpMessages::curveTrackUnknown(), McpError::Code::notAvailable);
    const std::optional<Window> w = window(args, curve, song);
    if (!w)
        return;
    const NoteList &notes = song.tracks.at(*curve.track).notes;
    const double dt = curve.pitch.edited.frameIntervalSec;
    QList<qsizetype> overlapping;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        // Strict comparisons leave out a note that merely touches the window, such as one ending
        // exactly at its start.
        if (curve.pitch.seconds(notes.at(i).endTick()) > w->from && curve.pitch.seconds(notes.at(i).tick) < w->to)
            overlapping.append(i);
    }
    // With no note there is no pitch to flatten to, so the stretch is straightened instead. As
    // soon as one note overlaps, the frames between notes keep their values.
    if (overlapping.isEmpty()) {
        PitchCurve copy{frames, dt};
        copy.straighten(w->from, w->to);
        frames = copy.frequencies;
        return;
    }
    for (const qsizetype i : overlapping) {
        const NoteEvent &note = notes.at(i);
        const double s = std::max(curve.pitch.seconds(note.tick), w->from);
        const double e = std::min(curve.pitch.seconds(note.endTick()), w->to);
        if (!(s < e))
            continue;
        const std::optional<int64_t> a = McpPitchCommands::frameAt(s, dt);
        const std::optional<int64_t> b = McpPitchCommands::frameAt(e, dt);
        if (!a || !b || *a < 0 || *a > *b || *b >= frames.size())
            continue;
        // The curve includes the transpose and the note does not: a note of pitch 60 under a
        // transpose of 2 writes about 293.66 Hz, the frequency of pitch 62.
        const float value = McpPitchCommands::frequency(double(note.pitch), curve.pitch.transposeSemitones);
        // Both end frames are written, so adjoining notes can share one, and the later note in the
        // list wins. At 0.01 s per frame a note from 1.0 to 1.5 s fills frames 100 to 150, and a
        // next note starting at 1.5 s then takes frame 150.
        for (int64_t f = *a; f <= *b; ++f)
            frames[qsizetype(f)] = value;
    }
}

void reset(const Args &args, const Curve &curve, const MusicDocument &song, QList<float> &frames)
{
    const std::optional<Window> w = window(args, curve, song);
    if (!w)
        return;
    const std::optional<qsizetype> first = curve.pitch.edited.frameIndex(w->from);
    const std::optional<qsizetype> last = curve.pitch.edited.frameIndex(w->to);
    if (!first || !last || *first > *last)
        return;
    const QList<float> &original = curve.pitch.original.frequencies;
    // The loop also stops at the end of the original, so frames past it keep their edited value.
    for (qsizetype i = *first; i <= *last && i < original.size(); ++i)
        frames[i] = original[i];
}

// A drawn point with its tick already turned into curve seconds. The pitch is a MIDI pitch before
// the transpose.
struct Point {
    double t = 0;
    double pitch = 0;
};

QList<Point> readPoints(const Args &args, const Curve &curve)
{
    const McpJSON *value = McpArguments::find(args, QStringLiteral("points"));
    const McpJSON::Array *points = value ? value->asArray() : nullptr;
    if (!points || points->empty())
        refuse(McpMessages::pointsMissing());
    // 2000 points pass and 2001 are refused, before a single point is read.
    if (qsizetype(points->size()) > kMaxPoints) {
        refuse(McpMessages::perRequestMaximum(QStringLiteral("描ける"), kMaxPoints, McpMessages::Counter::points),
               McpError::Code::limitExceeded);
    }
    QList<Point> read;
    // Starts below the lowest tick so that a first point at 0 passes. Equal ticks are refused too,
    // which gives draw the strict order its forward search counts on.
    int64_t previous = -1;
    for (size_t n = 0; n < points->size(); ++n) {
        const McpJSON::Object *point = (*points)[n].asObject();
        // A size of two together with both names means that an extra key is refused as well.
        if (!point || point->size() != 2 || !point->contains(QStringLiteral("tick")) ||
            !point->contains(QStringLiteral("pitch")))
            refuse(McpMessages::pointShape(int64_t(n)));
        const std::optional<int64_t> tick = point->at(QStringLiteral("tick")).asInt();
        if (!tick || *tick < 0 || *tick > McpArguments::tickLimit)
            refuse(McpMessages::rowInteger(int64_t(n), QStringLiteral("tick"), 0, McpArguments::tickLimit));
        const std::optional<double> pitch = point->at(QStringLiteral("pitch")).asNumber();
        if (!pitch || !(*pitch >= 0.0 && *pitch <= 127.0))
            refuse(McpMessages::pointPitch(int64_t(n)));
        if (*tick <= previous)
            refuse(McpMessages::pointTickOrder(int64_t(n)));
        previous = *tick;
        read.append({curve.pitch.seconds(*tick), *pitch});
    }
    return read;
}

void draw(const Args &args, const Curve &curve, QList<float> &frames)
{
    const QList<Point> points = readPoints(args, curve);
    const double dt = curve.pitch.edited.frameIntervalSec;
    // Rounded down, not toward zero: a drawing that ends before the curve
    // starts draws nothing.
    const auto frameBelow = [dt](double t) -> std::optional<int64_t> {
        const double frame = std::floor(t / dt + 0.000001);
        // Converting a double that int64_t cannot hold is undefined, so such times are stopped
        // before the cast.
        if (!std::isfinite(frame) || std::abs(frame) > 9.0e15)
            return std::nullopt;
        return int64_t(frame);
    };
    const std::optional<int64_t> firstFrame = frameBelow(points.first().t);
    const std::optional<int64_t> lastFrame = frameBelow(points.last().t);
    if (!firstFrame || !lastFrame)
        return;
    // The frames are cut to the curve but the points are not, so a line that starts before frame 0
    // enters the curve with its slope intact.
    const int64_t first = std::max<int64_t>(*firstFrame, 0);
    const int64_t last = std::min<int64_t>(*lastFrame, frames.size() - 1);
    qsizetype segment = 0;
    for (int64_t i = first; i <= last; ++i) {
        const double time = double(i) * dt;
        double pitch = points.first().pitch;
        if (points.size() > 1) {
            // Time grows with i, so the search never has to go back. Stopping at the second last
            // point keeps segment + 1 inside the list.
            while (segment < points.size() - 2 && points[segment + 1].t < time)
                ++segment;
            const Point &a = points[segment];
            const Point &b = points[segment + 1];
            // The lower bound avoids a division by zero if two ticks fall on the same second.
            const double d = std::max(b.t - a.t, 0.000001);
            // The first frame can lie before the first point, where the clamp holds that point's
            // pitch. With points at 1.004 s (60) and 1.024 s (62) and frames of 0.01 s, frame 100
            // has u = 0 and gives 60, frame 101 has 0.3 and gives 60.6, frame 102 has 0.8 and
            // gives 61.6.
            const double u = std::clamp((time - a.t) / d, 0.0, 1.0);
            pitch = a.pitch + (b.pitch - a.pitch) * u;
        }
        frames[qsizetype(i)] = McpPitchCommands::frequency(pitch, curve.pitch.transposeSemitones);
    }
}

} // namespace

std::optional<int64_t> McpPitchCommands::frameAt(double seconds, double frameIntervalSec)
{
    // The small addition absorbs rounding in the division: 28.9999999 becomes frame 29, not 28.
    // Truncation goes toward zero, so -0.4 gives 0 and a negative result means at least about a
    // whole frame before the start.
    const double frame = std::trunc(seconds / frameIntervalSec + 0.000001);
    if (!std::isfinite(frame) || std::abs(frame) > 9.0e15)
        return std::nullopt;
    return int64_t(frame);
}

float McpPitchCommands::frequency(double pitch, int64_t transposeSemitones)
{
    return float(440.0 * std::pow(2.0, (pitch + double(transposeSemitones) - 69.0) / 12.0));
}

void McpPitchCommands::applyVibrato(QList<float> &frames, qsizetype first, qsizetype last,
                                    double frameIntervalSec, double depthCent, double rateHz)
{
    // The depth as a relative rise in frequency: 40 cents give 2^(40/1200) - 1, about 0.0234.
    const float a = float(std::pow(2.0, depthCent / 1200.0)) - 1.0f;
    const double omega = rateHz * 2.0 * std::numbers::pi;
    // One past the last frame to change, cut to the list, so last may lie beyond the end.
    const qsizetype end = std::min(last, frames.size() - 1) + 1;
    if (first < 0 || first >= end)
        return;
    const SineSwing swing(double(a), omega * frameIntervalSec);
    float *data = frames.data();
    for (qsizetype i = first; i < end; ++i) {
        // Frames without a positive frequency, NaN included, are left alone. The phase counts from
        // first and not from the previous changed frame, so it runs on across such gaps.
        if (!(data[i] > 0.0f))
            continue;
        data[i] = data[i] * swing.factor(i - first);
    }
}

McpResponse McpPitchCommands::run(const McpRequest &request, const McpHost &host)
{
    const std::optional<MusicDocument> song = host.document();
    if (!song)
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    const std::optional<Curve> curve = curveOf(host, *song);
    // Answered before the two checks below, so the summary works without a curve and on a host
    // that cannot commit.
    if (request.command == QStringLiteral("pitch.summary"))
        return McpResponse::success(request.id, summary(curve));
    if (!host.commitPitch)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotEditPitch());
    if (!curve)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::noPitchCurve());
    return McpCommandLayer::answering(request, [&]() -> McpJSON {
        // QList shares its data until one side is written to, so the edits change this copy while
        // the host's curve remains the baseline for the count below.
        QList<float> frames = curve->pitch.edited.frequencies;
        const QString &command = request.command;
        QString labelKey;
        if (command == QStringLiteral("pitch.vibrato")) {
            vibrato(request.args, *curve, *song, frames);
            labelKey = QStringLiteral("AI：ビブラート");
        } else if (command == QStringLiteral("pitch.smooth")) {
            smooth(request.args, *curve, *song, frames);
            labelKey = QStringLiteral("AI：曲線をならす");
        } else if (command == QStringLiteral("pitch.flatten")) {
            flatten(request.args, *curve, *song, frames);
            labelKey = QStringLiteral("AI：曲線を平らに");
        } else if (command == QStringLiteral("pitch.reset")) {
            reset(request.args, *curve, *song, frames);
            labelKey = QStringLiteral("AI：曲線を戻す");
        } else {
            // The last branch tests no name, so a new pitch command needs its own branch above it.
            draw(request.args, *curve, frames);
            labelKey = QStringLiteral("AI：曲線を描く");
        }
        const QList<float> &before = curve->pitch.edited.frequencies;
        const float *after = frames.constData();
        const float *earlier = before.constData();
        int64_t changed = 0;
        // Reads both lists by the same index, so an edit must overwrite frames and not change
        // their number.
        for (qsizetype i = 0; i < frames.size(); ++i) {
            // Compared as stored values, so a NaN frame that stays NaN is unchanged.
            if (std::memcmp(&after[i], &earlier[i], sizeof(float)) != 0)
                ++changed;
        }
        const QString label = AppLanguage::shared().localized(labelKey);
        if (changed > 0)
            host.commitPitch(label, PitchCurve{frames, curve->pitch.edited.frameIntervalSec});
        // Without a changed frame the reply has committed false and a null undoLabel, and the host
        // was not called.
        return McpJSON::Object{
            {QStringLiteral("changedFrames"), changed},
            {QStringLiteral("committed"), changed > 0},
            {QStringLiteral("undoLabel"), changed > 0 ? McpJSON(QStringLiteral("F0 / ") + label) : McpJSON()},
        };
    });
}

} // namespace orvel
