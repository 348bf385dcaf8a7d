/*
 * Lists the phonemes of the last synthesis a page at a time and moves the boundaries between them.
 * run takes the timing from the host once per request and passes it to read or move. Stored times
 * are integer units of audio time, while requests and answers use seconds of score time, so
 * scoreSeconds converts on the way out and move applies the inverse on the way in. Edits are made
 * on a copy of the list, which goes to the host only after they have all passed.
 */
#include "ai/mcp_timing_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/app_language.h"

#include <cmath>

namespace orvel {

namespace {

// startNS and endNS count units of 100 ns, not single nanoseconds: 15,000,000 is 1.5 s.
constexpr double kUnitsPerSecond = 10'000'000.0;
constexpr qsizetype kMaxTimingEdits = 2000;

double scoreSeconds(int64_t units, const McpTiming &timing)
{
    // With an offset of 0.5 s, 25,000,000 units are 2.5 s of audio and 2.0 s of score.
    return double(units) / kUnitsPerSecond - timing.offsetSec;
}

McpJSON read(const McpRequest &request, const std::optional<McpTiming> &timing)
{
    const McpArguments::TickWindow window = McpArguments::tickWindow(request.args);
    const auto [offset, limit] = McpArguments::offsetAndLimit(request.args, 200, 500);
    if (!timing)
        return McpJSON::Object{{QStringLiteral("available"), false}};
    McpJSON::Array kept;
    int64_t total = 0;
    const int64_t first = offset;
    for (qsizetype i = 0; i < timing->phonemes.size(); ++i) {
        const Phoneme &phoneme = timing->phonemes[i];
        const double start = scoreSeconds(phoneme.startNS, *timing);
        const int64_t tick = timing->tick(start);
        if (!window.contains(tick))
            continue;
        // total also counts matches outside the page, so the loop runs on once the page is full.
        // Offset 200 with limit 100 keeps matches 200 to 299, counted from 0.
        if (total >= first && total - first < limit) {
            // index is the place in the whole list, not in the page, so move accepts it as it
            // stands.
            kept.push_back(McpJSON::Object{
                {QStringLiteral("index"), i},
                {QStringLiteral("symbol"), phoneme.symbol},
                {QStringLiteral("startSec"), start},
                {QStringLiteral("endSec"), scoreSeconds(phoneme.endNS, *timing)},
                {QStringLiteral("tick"), tick},
            });
        }
        ++total;
    }
    // With 450 matches, offset 400 and 50 kept, next is 450, which is not below total, so no
    // further page is offered.
    const int64_t next = offset + int64_t(kept.size());
    return McpJSON::Object{
        {QStringLiteral("available"), true},
        {QStringLiteral("count"), timing->phonemes.size()},
        {QStringLiteral("offsetSec"), timing->offsetSec},
        {QStringLiteral("fromTick"), window.fromTick},
        {QStringLiteral("toTick"), McpJSON::orNull(window.toTick)},
        {QStringLiteral("total"), total},
        {QStringLiteral("offset"), offset},
        {QStringLiteral("nextOffset"), next < total ? McpJSON(next) : McpJSON()},
        {QStringLiteral("phonemes"), std::move(kept)},
    };
}

McpJSON move(const McpRequest &request, const McpHost &host, const McpTiming &timing)
{
    const McpJSON *value = McpArguments::find(request.args, QStringLiteral("edits"));
    const McpJSON::Array *edits = value ? value->asArray() : nullptr;
    if (!edits || edits->empty())
        throw McpArgError{McpError::Code::badRequest, McpMessages::timingEditsMissing()};
    if (qsizetype(edits->size()) > kMaxTimingEdits) {
        throw McpArgError{McpError::Code::limitExceeded,
                          McpMessages::perRequestMaximum(QStringLiteral("動かせる"), kMaxTimingEdits,
                                                         McpMessages::Counter::boundaries)};
    }
    QList<Phoneme> phonemes = timing.phonemes;
    const qsizetype count = phonemes.size();
    for (size_t k = 0; k < edits->size(); ++k) {
        const int64_t edit = int64_t(k);
        const McpJSON::Object *object = (*edits)[k].asObject();
        if (!object || object->size() != 2 || !object->contains(QStringLiteral("index")) ||
            !object->contains(QStringLiteral("startSec")))
            throw McpArgError{McpError::Code::badRequest, McpMessages::timingEditShape(edit)};
        const std::optional<int64_t> index = object->at(QStringLiteral("index")).asInt();
        if (!index)
            throw McpArgError{McpError::Code::badRequest, McpMessages::editRowIndexNotInteger(edit)};
        // Boundary n lies between phonemes n-1 and n, so index 0 has no earlier phoneme whose end
        // could follow it.
        if (*index == 0)
            throw McpArgError{McpError::Code::badRequest, McpMessages::firstPhonemeFixed()};
        if (*index < 1 || *index >= count)
            throw McpArgError{McpError::Code::notFound, McpMessages::phonemeNotFound(*index, count)};
        const McpJSON &startValue = object->at(QStringLiteral("startSec"));
        std::optional<double> start;
        // Both branches take the same range, magnitudes below 1,000,000. A whole number outside it
        // is not tried again as a real.
        if (const std::optional<int64_t> whole = startValue.asInt()) {
            if (*whole >= -999'999 && *whole <= 999'999)
                start = double(*whole);
        } else if (const std::optional<double> real = startValue.asDouble()) {
            if (std::isfinite(*real) && std::abs(*real) < 1'000'000.0)
                start = *real;
        }
        if (!start)
            throw McpArgError{McpError::Code::badRequest, McpMessages::timingStartSeconds(edit)};
        // Rounds to the nearest unit, since truncating could put a time taken from read one unit
        // off.
        const int64_t units = std::llround((*start + timing.offsetSec) * kUnitsPerSecond);
        Phoneme &previous = phonemes[qsizetype(*index) - 1];
        Phoneme &moved = phonemes[qsizetype(*index)];
        // Both limits are strict, so neither phoneme can shrink to nothing. They come from the
        // working copy, so earlier edits in the same request shift them and the order of edits
        // matters.
        if (!(units > previous.startNS) || !(units < moved.endNS)) {
            throw McpArgError{McpError::Code::badRequest,
                              McpMessages::timingBounds(edit, *index, scoreSeconds(previous.startNS, timing),
                                                        scoreSeconds(moved.endNS, timing))};
        }
        // Both sides take the same value, which leaves no gap or overlap at the boundary.
        moved.startNS = units;
        previous.endNS = units;
    }
    // Compared with the original timing, so a boundary moved twice counts once and one put back
    // where it was counts as unchanged. With no change nothing is committed.
    int64_t changed = 0;
    for (qsizetype i = 0; i < count; ++i)
        changed += phonemes[i].startNS != timing.phonemes[i].startNS ? 1 : 0;
    const QString label = AppLanguage::shared().localized(QStringLiteral("AI：音素の境目を動かす"));
    if (changed > 0)
        host.commitTiming(label, phonemes);
    return McpJSON::Object{
        {QStringLiteral("changedBoundaries"), changed},
        {QStringLiteral("committed"), changed > 0},
        {QStringLiteral("undoLabel"), changed > 0 ? McpJSON(label) : McpJSON()},
    };
}

} // namespace

McpResponse McpTimingCommands::run(const McpRequest &request, const McpHost &host)
{
    if (!host.document())
        return McpResponse::failure(request.id, McpError::Code::noDocument, McpMessages::noDocument());
    // A host without the callback and one that returns none are treated alike: reading still
    // succeeds, while moving is refused.
    const std::optional<McpTiming> timing = host.timing ? host.timing() : std::nullopt;
    if (request.command == QStringLiteral("timing.read"))
        return McpCommandLayer::answering(request, [&] { return read(request, timing); });
    if (!host.commitTiming)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::cannotEditTiming());
    if (!timing)
        return McpResponse::failure(request.id, McpError::Code::notAvailable, McpMessages::noTiming());
    return McpCommandLayer::answering(request, [&] { return move(request, host, *timing); });
}

} // namespace orvel
