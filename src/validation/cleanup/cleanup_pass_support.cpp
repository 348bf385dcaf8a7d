#include "validation/cleanup/cleanup_pass_support.h"

#include "base/run_sort.h"

#include <algorithm>
#include <utility>

namespace orvel {

std::vector<qsizetype> CleanupPassSupport::startOrder(const NoteList &notes)
{
    // (tick, position) pairs: sorting them by both keeps notes on one tick
    // in list order without a stable sort over the notes themselves. After
    // a pass that split notes only a few stand out of place.
    std::vector<std::pair<int64_t, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(notes.size()));
    for (qsizetype i = 0; i < notes.size(); ++i)
        keys.emplace_back(notes.at(i).tick, i);
    sortNearlyOrdered(keys.begin(), keys.end());
    std::vector<qsizetype> order;
    order.reserve(keys.size());
    for (const auto &key : keys)
        order.push_back(key.second);
    return order;
}

void CleanupPassSupport::removeNotes(NoteList &notes, const QSet<QUuid> &ids)
{
    if (ids.isEmpty())
        return;
    notes.removeIf([&ids](const NoteEvent &note) { return ids.contains(note.id); });
}

} // namespace orvel
