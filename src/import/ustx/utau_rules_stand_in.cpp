// TEMPORARY stand-ins for the shared UTAU rules of the .ust importer; see
// utau_rules_stand_in.h. Delete this pair when those are merged.
#include "import/ustx/utau_rules_stand_in.h"

#include "import/import_text.h"
#include "validation/lyrics/lyric_analysis.h"
#include "validation/lyrics/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace orvel {

// Keeps the last of several parts split at spaces or tabs, so "a か" gives "か"; a lyric in one part
// comes back trimmed.
QString utauLyricBody(const QString &lyric)
{
    const QString trimmed = UnicodeText::trimmedOfWhitespace(lyric);
    const QStringList parts = splitAtSpacesAndTabs(trimmed);
    return parts.size() > 1 ? parts.last() : trimmed;
}

std::optional<QString> utauSuffixStripped(const QString &lyric)
{
    const KanaReading reading =
        LyricAnalysis::phonemesOfKana(UnicodeText::trimmedOfWhitespace(lyric));
    // A suffix is stripped only if some kana was read, something is left over, the kana is more
    // than long-vowel marks, and the rest passes the mark check. Otherwise the caller gets
    // nothing, not the unchanged lyric.
    if (reading.morae.isEmpty() || reading.rest.isEmpty() ||
        LyricAnalysis::isChouonOnly(reading.read) || containsNonMarkCharacter(reading.rest))
        return std::nullopt;
    return reading.read;
}

QList<ImportFindings::TickText> utauBreathPlaces(const QList<NoteEvent> &notes,
                                                 ImportedNoteSource source)
{
    QList<NoteEvent> ordered = notes;
    // Sorts a copy, so the caller's order stays; notes on the same tick keep their order in the
    // list.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    QList<ImportFindings::TickText> places;
    for (const NoteEvent &note : std::as_const(ordered)) {
        if (classifyImportedLyric(note.lyric, source).kind == ImportedLyric::Kind::breath)
            places.append({note.tick, UnicodeText::trimmedOfWhitespace(note.lyric)});
    }
    return places;
}

} // namespace orvel
