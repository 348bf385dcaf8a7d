/*
 * Works out the playback order of a surveyed score and then what the performed measures need. The
 * first step turns each part's measures into a job for UnfoldPlan, gives it the sizes of the text
 * that would be written, and stores the resulting orders in the layout. The second step reads
 * those orders to find the measures that are played, and merges their lyric keys and decimal
 * units. It therefore has to run after the first.
 */
#include "import/musicxml/score_playback_planner.h"

#include "import/musicxml/musicxml_unfolder.h"
#include "import/musicxml/unfold_plan.h"
#include "import/musicxml/xml_bytes.h"

#include <QSet>

namespace orvel {

namespace {

// The mark names the text-level unfolder would choose take this many
// characters together: "orvel-orig" and "orvel-pass", with a number after
// "orvel" when the text uses that prefix.
qsizetype markNamesSize(QByteArrayView text)
{
    // The digits found between "orvel" and "-": "orvel-" adds an empty entry, "orvel2-" adds "2".
    QSet<QByteArray> taken;
    qsizetype at = 0;
    while (true) {
        const void *found =
            at < text.size() ? memmem(text.data() + at, text.size() - at, "orvel", 5) : nullptr;
        if (!found)
            break;
        const qsizetype start = static_cast<const char *>(found) - text.data() + 5;
        qsizetype end = start;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end < text.size() && text[end] == '-') {
            taken.insert(text.sliced(start, end - start).toByteArray());
            at = end + 1;
        } else {
            // One byte past the start of this match, so that the search moves on.
            at = start - 4;
        }
    }
    QByteArray suffix;
    // Tries no number first, then 1, 2 and so on: with the empty entry and "1" taken, the result
    // is "2".
    for (int64_t n = 1; taken.contains(suffix); ++n)
        suffix = QByteArray::number(n);
    // Each name is "orvel-" (6), the number and a 4-letter ending: 20 for both without a number,
    // 22 with one digit.
    return 2 * (6 + suffix.size() + 4);
}


// Returns false when a part needs an order that it may not be played in. Parts handled earlier may
// already have their order by then, so the layout is left half planned.
bool orderParts(QByteArrayView text, ScoreLayout &layout)
{
    // Partwise, the parts that hold measures are played out; when none does,
    // the measures wherever they stand, which only may stay as written.
    QList<qsizetype> jobs;
    bool looseJob = false;
    if (layout.timewise) {
        for (qsizetype p = 0; p < layout.parts.size(); ++p)
            jobs.append(p);
    } else {
        for (qsizetype p = 0; p < layout.parts.size(); ++p) {
            if (layout.parts[p].holdsMeasures)
                jobs.append(p);
        }
        if (jobs.isEmpty()) {
            // A temporary part around the loose measures lets them go through the same planning as
            // real parts.
            ScoreLayout::Part loose;
            loose.bodies = layout.looseBodies;
            loose.end = text.size();
            layout.parts.append(loose);
            jobs.append(layout.parts.size() - 1);
            looseJob = true;
        }
    }
    QList<UnfoldPlan::Part> parts;
    for (const qsizetype p : jobs) {
        UnfoldPlan::Part part;
        for (const qsizetype b : layout.parts[p].bodies)
            part.measures.append(layout.bodies[b].info);
        parts.append(std::move(part));
    }
    // Sizes are counted in UTF-16 units, not bytes, because the limit given to the plan is in
    // characters.
    const auto size = [&](qsizetype from, qsizetype to) {
        return XmlBytes::utf16Size(text.sliced(from, to - from));
    };
    const UnfoldPlan::Sizes sizes{
        [&](qsizetype job) -> qsizetype {
            // A job number is not a part index: if only parts 0 and 2 hold measures, job 1 is part
            // 2.
            const ScoreLayout::Part &part = layout.parts[jobs[job]];
            if (layout.timewise) // "<part ...>\n" and "</part>\n"
                return 5 + XmlBytes::utf16Size(part.attributes) + 2 + 8;
            const ScoreLayout::Body &first = layout.bodies[part.bodies.first()];
            const ScoreLayout::Body &last = layout.bodies[part.bodies.last()];
            // What stands before the first measure and after the last one, less the ignored
            // elements there.
            return size(part.tagStart, first.tagStart) + size(last.end, part.end) -
                   part.ignoredOutsideMeasures;
        },
        [&](qsizetype job, qsizetype m) -> qsizetype {
            const ScoreLayout::Body &b = layout.bodies[layout.parts[jobs[job]].bodies[m]];
            if (layout.timewise) // "<measure ...>" content "</measure>\n"
                return 8 + XmlBytes::utf16Size(b.measureAttributes) + 1 +
                       size(b.contentStart, b.contentEnd) - b.strippedSize + 11;
            return size(b.tagStart, b.end) - b.strippedSize;
        }};
    const UnfoldPlan plan = UnfoldPlan::make(parts, sizes, [&] { return markNamesSize(text); },
                                             MusicXMLUnfolder::kMaxUnfoldedCharacters);
    // Stored before the check below, so that the caller can tell from the stats that the unfolding
    // gave up.
    layout.stats = plan.stats;
    if (plan.stats.capped || plan.stats.tooLarge)
        return true; // the import stops here
    for (qsizetype j = 0; j < jobs.size(); ++j) {
        // Without an order the part is performed as written, which is always possible.
        if (!plan.orders[j])
            continue;
        if (looseJob || layout.parts[jobs[j]].keepsWrittenOrder)
            return false;
        layout.parts[jobs[j]].order = plan.orders[j];
    }
    // The temporary part was appended last; removing it leaves only the score's own parts.
    if (looseJob)
        layout.parts.removeLast();
    return true;
}

// The lyric keys and decimal unit of what is performed: every measure played
// at least once, and everything outside the measures.
void collectPlayed(ScoreLayout &layout)
{
    // Measures count as played unless their part has an order, so loose measures and parts played
    // as written stay in.
    QList<bool> played(layout.bodies.size(), true);
    for (const ScoreLayout::Part &part : std::as_const(layout.parts)) {
        if (!part.order)
            continue;
        for (const qsizetype b : part.bodies)
            played[b] = false;
        // The index counts within the part's own measures, not the layout's. An order of measures
        // 0, 2, 0 leaves measure 1 unplayed, and its lyric keys and unit are not gathered.
        for (const auto &[index, pass] : *part.order)
            played[part.bodies[index]] = true;
    }
    QHash<int64_t, uint64_t> keys = layout.outsideLyricKeys;
    int scale = layout.outsideScale;
    for (qsizetype b = 0; b < layout.bodies.size(); ++b) {
        if (!played[b])
            continue;
        const ScoreLayout::Body &body = layout.bodies[b];
        // The check avoids creating an empty entry for a part without lyrics.
        if (body.lyricKeys)
            keys[body.ordinal] |= body.lyricKeys;
        // The survey's units are powers of ten, so the largest is a multiple of the others: 10 and
        // 1000 give 1000.
        scale = std::max(scale, body.scale);
    }
    layout.unitScale = scale;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QSet<QString> &set = layout.lyricKeysByPartOrdinal[it.key()];
        for (int bit = 0; bit < 64; ++bit) {
            // The 64-bit one is needed for shifts beyond bit 31. A mask of 5 picks lyricKeys[0]
            // and lyricKeys[2].
            if (it.value() & (uint64_t{1} << bit))
                set.insert(layout.lyricKeys[bit]);
        }
    }
}

} // namespace

bool ScorePlaybackPlanner::plan(QByteArrayView text, ScoreLayout &layout)
{
    if (!orderParts(text, layout))
        return false;
    // Also runs when the unfolding gave up; no part has an order then, so every measure counts as
    // played.
    collectPlayed(layout);
    return true;
}

} // namespace orvel
