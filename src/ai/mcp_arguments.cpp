/*
 * Turns the loosely typed arguments of a request into checked values and builds note lists and
 * JSON rows from a track. The named readers go through find and isGiven, so a null argument is
 * mostly treated like an absent one, and bad input leaves by refuse, which throws. A reader
 * therefore either returns a value that has passed its checks or does not return. Song and track
 * are only read here, except in sortNotesByTick, which reorders the list it is given. Note
 * positions always mean places in the track's own list, whatever order the results come in.
 */
#include "ai/mcp_arguments.h"

#include "ai/mcp_messages.h"
#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"

#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>

namespace orvel {

// The pointer leads into args itself, so it must not outlive that object. An argument given as
// null still yields a pointer here; isGiven is what tells the two cases apart.
const McpJSON *McpArguments::find(const Args &args, const QString &name)
{
    if (!args)
        return nullptr;
    const auto found = args->find(name);
    return found == args->end() ? nullptr : &found->second;
}

bool McpArguments::isGiven(const Args &args, const QString &name)
{
    const McpJSON *value = find(args, name);
    return value && !value->isNull();
}

// Tells two failures apart: a value that is no integer or is negative is a bad request, while a
// well-formed index past the end is notFound. With 3 tracks, 0 to 2 pass, 3 is notFound and -1 is
// a bad request.
qsizetype McpArguments::trackArgument(const Args &args, const MusicDocument &song)
{
    const QString name = QStringLiteral("track");
    if (!isGiven(args, name))
        refuse(McpMessages::trackMissing());
    // Dereferencing find is sound only because isGiven has just shown that the argument exists.
    const std::optional<int64_t> index = find(args, name)->asInt();
    if (!index || *index < 0)
        refuse(McpMessages::integerRange(name, 0, kInt64Max));
    if (*index >= song.tracks.size())
        refuse(McpMessages::trackNotFound(*index, song.tracks.size()), McpError::Code::notFound);
    return qsizetype(*index);
}

// Reads fromTick first because the check on toTick compares against it. The end is exclusive: 480
// to 960 takes in a note at 480 but not one at 960.
McpArguments::TickWindow McpArguments::tickWindow(const Args &args)
{
    TickWindow window;
    const QString from = QStringLiteral("fromTick");
    const QString to = QStringLiteral("toTick");
    if (isGiven(args, from)) {
        const std::optional<int64_t> value = find(args, from)->asInt();
        if (!value || *value < 0)
            refuse(McpMessages::integerRange(from, 0, kInt64Max));
        window.fromTick = *value;
    }
    if (isGiven(args, to)) {
        const std::optional<int64_t> value = find(args, to)->asInt();
        // The smallest end is 1, since an end of 0 would leave nothing even with the default start
        // of 0.
        if (!value || *value < 1)
            refuse(McpMessages::integerRange(to, 1, kInt64Max));
        // Equal bounds are refused too: 480 to 480 holds no tick. Without toTick the window is
        // open-ended and this check does not run.
        if (window.fromTick >= *value)
            refuse(McpMessages::emptyWindow());
        window.toTick = *value;
    }
    return window;
}

// The default limit is returned as passed, without a check against maxLimit, so the caller must
// choose one that fits.
std::pair<int64_t, int64_t> McpArguments::offsetAndLimit(const Args &args, int64_t defaultLimit,
                                                         int64_t maxLimit)
{
    int64_t offset = 0;
    int64_t limit = defaultLimit;
    const QString offsetName = QStringLiteral("offset");
    const QString limitName = QStringLiteral("limit");
    if (isGiven(args, offsetName)) {
        const std::optional<int64_t> value = find(args, offsetName)->asInt();
        if (!value || *value < 0)
            refuse(McpMessages::integerRange(offsetName, 0, kInt64Max));
        offset = *value;
    }
    // Keeps the accepted range from being empty: a maxLimit of 0 becomes 1, so a limit of 1 still
    // passes and the refusal never names a range such as 1 to 0.
    maxLimit = std::max<int64_t>(maxLimit, 1);
    if (isGiven(args, limitName)) {
        const std::optional<int64_t> value = find(args, limitName)->asInt();
        if (!value || *value < 1 || *value > maxLimit)
            refuse(McpMessages::integerRange(limitName, 1, maxLimit));
        limit = *value;
    }
    return {offset, limit};
}

// The readers run in a fixed order, track, window, then paging, so a request with several mistakes
// is answered with the first of them. The offset is not compared with the number of notes.
McpArguments::TrackPage McpArguments::trackPage(const Args &args, const MusicDocument &song,
                                                int64_t defaultLimit, int64_t maxLimit)
{
    TrackPage page;
    page.track = trackArgument(args, song);
    const TickWindow window = tickWindow(args);
    page.fromTick = window.fromTick;
    page.toTick = window.toTick;
    std::tie(page.offset, page.limit) = offsetAndLimit(args, defaultLimit, maxLimit);
    return page;
}

// Uses two ways to the same result: binary search when the notes are in tick order, otherwise a
// full scan and a sort. Both keep equal ticks in position order, so callers cannot tell which one
// ran.
QList<qsizetype> McpArguments::notePositions(const MusicTrack &track, const TickWindow &window)
{
    const NoteList &notes = track.notes;
    QList<qsizetype> positions;
    bool inOrder = true;
    // The binary search below gives right answers only on sorted ticks, so the order is checked
    // first. The loop stops at the first pair out of order; lists of no or one note count as
    // sorted.
    for (qsizetype i = 1; i < notes.size() && inOrder; ++i)
        inOrder = notes.at(i - 1).tick <= notes.at(i).tick;
    if (inOrder) {
        // The window is one run of neighbouring notes.
        const auto byTick = [](const NoteEvent &note, int64_t tick) { return note.tick < tick; };
        // For ticks 0, 480, 480, 960 and a window of 480 to 960, first becomes 1 and last becomes
        // 3, which gives positions 1 and 2. Both searches look for the first note not before the
        // bound, which makes the start inclusive and the end exclusive.
        const qsizetype first =
            std::lower_bound(notes.begin(), notes.end(), window.fromTick, byTick) - notes.begin();
        // Searching from first onwards means last cannot come before it, so an empty window gives
        // a length of zero.
        const qsizetype last =
            window.toTick ? std::lower_bound(notes.begin() + first, notes.end(), *window.toTick, byTick) -
                                notes.begin()
                          : notes.size();
        positions.resize(std::max<qsizetype>(0, last - first));
        std::iota(positions.begin(), positions.end(), first);
        return positions;
    }
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (window.contains(notes.at(i).tick))
            positions.append(i);
    }
    // The sort must be stable: positions were gathered in ascending order, and that is what ranks
    // notes with equal ticks.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](qsizetype a, qsizetype b) { return notes.at(a).tick < notes.at(b).tick; });
    return positions;
}

// Pairs each note with its position in the track, because the row number differs from it as soon
// as the window skips notes or the track is unsorted.
QList<std::pair<qsizetype, NoteEvent>> McpArguments::noteRows(const MusicTrack &track,
                                                              const TickWindow &window)
{
    QList<std::pair<qsizetype, NoteEvent>> rows;
    const QList<qsizetype> positions = notePositions(track, window);
    rows.reserve(positions.size());
    for (const qsizetype position : positions)
        rows.append({position, track.notes.at(position)});
    return rows;
}

McpJSON McpArguments::noteObject(const NoteEvent &note, qsizetype index)
{
    McpJSON::Object object{
        {QStringLiteral("index"), index},
        {QStringLiteral("tick"), note.tick},
        {QStringLiteral("duration"), note.duration},
        {QStringLiteral("pitch"), note.pitch},
        {QStringLiteral("velocity"), note.velocity},
        {QStringLiteral("lyric"), note.lyric},
        {QStringLiteral("slurToNext"), note.slurToNext},
        {QStringLiteral("breathAfter"), note.hasBreathAfter},
    };
    if (note.lyricIsSourcePhonemes())
        object.emplace(QStringLiteral("phonemeLyric"), true);
    return object;
}

// Checks the whole list before returning, so one bad entry refuses the request and no partial list
// gets out. A minimum of 0 allows an empty array, but a missing or non-array argument is still
// refused.
QList<qsizetype> McpArguments::noteIndexList(const Args &args, qsizetype noteCount, qsizetype minimum,
                                             const QString &verb)
{
    // Does not return, because refuse throws. The code after each call relies on that, as the use
    // of entries right after the null check shows.
    const auto missing = [&] {
        refuse(minimum >= 1 ? McpMessages::indicesMissing(minimum) : McpMessages::indicesNotIntegers());
    };
    const McpJSON *value = find(args, QStringLiteral("indices"));
    const McpJSON::Array *entries = value ? value->asArray() : nullptr;
    if (!entries)
        missing();
    if (qsizetype(entries->size()) < minimum)
        missing();
    // The count is checked before any entry is read, which bounds the work one request can cause.
    if (qsizetype(entries->size()) > maxIndices) {
        refuse(McpMessages::perRequestMaximum(verb, maxIndices, McpMessages::Counter::notes),
               McpError::Code::limitExceeded);
    }
    QList<qsizetype> indices;
    indices.reserve(qsizetype(entries->size()));
    QSet<qsizetype> seen;
    for (const McpJSON &entry : *entries) {
        const std::optional<int64_t> index = entry.asInt();
        if (!index)
            refuse(McpMessages::indicesNotIntegers());
        // The range test comes before the conversion to qsizetype, so the narrower type on a
        // 32-bit platform cannot change the value.
        if (*index < 0 || *index >= noteCount)
            refuse(McpMessages::noteNotFound(*index, noteCount), McpError::Code::notFound);
        if (seen.contains(qsizetype(*index)))
            refuse(McpMessages::duplicateIndex(*index));
        seen.insert(qsizetype(*index));
        indices.append(qsizetype(*index));
    }
    return indices;
}

// Validates each row fully before it is added: its shape, then its field names, then its index.
// The field values are passed on unchecked, so callers must read them with a reader such as
// optionalFlag.
QList<McpArguments::EditRow> McpArguments::noteEditList(const Args &args, qsizetype noteCount,
                                                        const QStringList &fields, const QString &verb)
{
    // Builds the shape shown in refusals. Fields pitch and lyric give "{index, pitch?, lyric?}".
    QStringList patternFields;
    for (const QString &field : fields)
        patternFields.append(field + QLatin1Char('?'));
    const QString pattern = QStringLiteral("{index, ") + patternFields.join(QStringLiteral(", ")) + QLatin1Char('}');
    const McpJSON *value = find(args, QStringLiteral("edits"));
    const McpJSON::Array *rows = value ? value->asArray() : nullptr;
    if (!rows || rows->empty())
        refuse(McpMessages::editsMissing(pattern));
    if (qsizetype(rows->size()) > maxIndices) {
        refuse(McpMessages::perRequestMaximum(verb, maxIndices, McpMessages::Counter::notes),
               McpError::Code::limitExceeded);
    }
    const QString indexKey = QStringLiteral("index");
    QList<EditRow> result;
    QSet<int64_t> seen;
    for (size_t r = 0; r < rows->size(); ++r) {
        const McpJSON::Object *object = (*rows)[r].asObject();
        // A row needs two entries or more, the index and something to change; a row with index
        // alone is refused.
        if (!object || object->size() < 2 || !object->contains(indexKey)) {
            refuse(McpMessages::editRowShape(int64_t(r), pattern));
        }
        for (const auto &[key, field] : *object) {
            if (key != indexKey && !fields.contains(key))
                refuse(McpMessages::editRowShape(int64_t(r), pattern));
        }
        // The at call cannot fail, since rows lacking the key were refused above.
        const std::optional<int64_t> index = object->at(indexKey).asInt();
        if (!index)
            refuse(McpMessages::editRowIndexNotInteger(int64_t(r)));
        if (*index < 0 || *index >= noteCount)
            refuse(McpMessages::noteNotFound(*index, noteCount), McpError::Code::notFound);
        // Two rows for one note are refused, so the outcome never depends on which of them is
        // applied last.
        if (seen.contains(*index))
            refuse(McpMessages::duplicateIndex(*index));
        seen.insert(*index);
        // Keeps the row's place in the request beside the note's index, so that a later refusal
        // can name the row the client wrote.
        result.append(EditRow{int64_t(r), qsizetype(*index), *object});
    }
    return result;
}

// Only an absent key gives none. There is no isGiven step here, so null is not treated as absent
// the way optionalBool does it.
std::optional<bool> McpArguments::optionalFlag(const McpJSON::Object &row, const QString &key, int64_t row_)
{
    const auto found = row.find(key);
    if (found == row.end())
        return std::nullopt;
    const std::optional<bool> value = found->second.asBool();
    if (!value)
        refuse(McpMessages::rowFlag(row_, key));
    return value;
}

std::optional<double> McpArguments::optionalNumber(const Args &args, const QString &name, double lower,
                                                   double upper)
{
    if (!isGiven(args, name))
        return std::nullopt;
    const std::optional<double> value = find(args, name)->asNumber();
    // Written as a negated "inside the range" so that NaN, which fails every comparison, is
    // refused as well. Both bounds are allowed values.
    if (!value || !(*value >= lower && *value <= upper))
        refuse(McpMessages::numberRange(name, lower, upper));
    return value;
}

std::optional<bool> McpArguments::optionalBool(const Args &args, const QString &name)
{
    if (!isGiven(args, name))
        return std::nullopt;
    const std::optional<bool> value = find(args, name)->asBool();
    if (!value)
        refuse(McpMessages::truthValue(name));
    return value;
}

std::optional<int64_t> McpArguments::optionalInteger(const Args &args, const QString &name, int64_t lower,
                                                     int64_t upper)
{
    if (!isGiven(args, name))
        return std::nullopt;
    const std::optional<int64_t> value = find(args, name)->asInt();
    if (!value || *value < lower || *value > upper)
        refuse(McpMessages::integerRange(name, lower, upper));
    return value;
}

// Callers that hold old positions must translate them through the result, because positions may
// change. Ticks 480, 0, 240 give order 1, 2, 0 and the answer 2, 0, 1: the note once at 0 is now
// at 2.
QList<qsizetype> McpArguments::sortNotesByTick(NoteList &notes)
{
    const qsizetype n = notes.size();
    const NoteList &read = notes;
    // Maps new position to old, the opposite direction of what is returned.
    QList<qsizetype> order(n);
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Tracks are nearly always in order already, and an edit of a few notes
    // should not pay for sorting a long track.
    bool inOrder = true;
    for (qsizetype i = 1; i < n && inOrder; ++i)
        inOrder = read.at(i - 1).tick <= read.at(i).tick;
    // With nothing moved, the identity list is also its own inverse, so it can be returned as the
    // answer.
    if (inOrder)
        return order;
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return read.at(a).tick < read.at(b).tick; });
    QList<qsizetype> newPosition(n);
    bool moved = false;
    for (qsizetype position = 0; position < n; ++position) {
        // Inverts the mapping: the note that stood at order[position] now stands at position.
        newPosition[order[position]] = position;
        moved = moved || order[position] != position;
    }
    if (moved) {
        NoteList sorted;
        for (const qsizetype old : order)
            sorted.append(read.at(old));
        // Must come after the last read, because read refers to this same list.
        notes = std::move(sorted);
    }
    return newPosition;
}

// The length is counted in characters as UnicodeText splits them, not in QString's UTF-16 units,
// so an emoji outside the basic plane does not count double for its surrogate pair.
bool McpArguments::isAcceptableLyric(const QString &lyric, qsizetype characters)
{
    if (UnicodeText::characters(lyric).size() > characters)
        return false;
    // What a song file cannot carry would be dropped at the next open: the
    // lyric would not read back as it was set.
    for (const char32_t scalar : UnicodeText::scalars(lyric)) {
        if (UnicodeText::isControlOrFormat(scalar) || !UnicodeText::isXMLScalar(scalar))
            return false;
    }
    return true;
}

} // namespace orvel
