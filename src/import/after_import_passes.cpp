#include "import/after_import_passes.h"

#include "import/import_text.h"
#include "import/shared_import_notice_kinds.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"
#include "validation/export_preparation.h"

#include <algorithm>

namespace orvel {

namespace {

// Notes are held to the tick range by their constructor; tempo and metre
// events come straight from the readers, so they are held here.
void clampEventTicks(MusicDocument &document)
{
    for (TempoEvent &event : document.tempoMap)
        event.tick = clampTick(event.tick);
    for (TimeSignatureEvent &event : document.timeSignatures)
        event.tick = clampTick(event.tick);
    for (KeySignatureEvent &event : document.keySignatures)
        event.tick = clampTick(event.tick);
}

// One metre per tick: the last a file gives for a tick wins, as a score
// would read it. Files that repeat the signature at the start are common,
// and the clamp above can fold events onto one tick.
void keepLastTimeSignaturePerTick(MusicDocument &document)
{
    QList<TimeSignatureEvent> &events = document.timeSignatures;
    std::stable_sort(events.begin(), events.end(),
                     [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) {
                         return a.tick < b.tick;
                     });
    QList<TimeSignatureEvent> kept;
    kept.reserve(events.size());
    for (const TimeSignatureEvent &event : std::as_const(events)) {
        if (!kept.isEmpty() && kept.last().tick == event.tick)
            kept.last() = event;
        else
            kept.append(event);
    }
    if (kept.size() != events.size())
        events = std::move(kept);
}

bool isDroppedControl(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

// True when the text held C0 control characters other than tab and line
// ends; they are removed. XML 1.0 cannot carry them, so they would break the
// score handed to NEUTRINO.
bool removeControlCharacters(QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isDroppedControl))
        return false;
    text.removeIf(isDroppedControl);
    return true;
}

void cleanControlCharacters(MusicDocument &document)
{
    const ImportNoticeKind &kind = SharedImportNoticeKinds::controlCharactersRemoved();
    if (removeControlCharacters(document.title))
        addImportNotice(document, kind, std::nullopt, std::nullopt, 0,
                        shortenedText(document.title), 1, {});
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const MusicTrack &track = document.tracks.at(t);
        const bool nameHasControls = std::any_of(track.name.cbegin(), track.name.cend(),
                                                 isDroppedControl);
        const bool lyricsHaveControls =
            std::any_of(track.notes.cbegin(), track.notes.cend(), [](const NoteEvent &n) {
                return std::any_of(n.lyric.cbegin(), n.lyric.cend(), isDroppedControl);
            });
        if (!nameHasControls && !lyricsHaveControls)
            continue; // leave the track's lists shared, untouched
        MusicTrack &changed = document.tracks[t];
        if (removeControlCharacters(changed.name))
            addImportNotice(document, kind, t, std::nullopt, 0, shortenedText(changed.name), 1,
                            {});
        for (NoteEvent &note : changed.notes) {
            if (removeControlCharacters(note.lyric))
                addImportNotice(document, kind, t, note.id, note.tick, shortenedText(note.lyric),
                                1, {});
        }
    }
}

} // namespace

void runAfterImportPasses(MusicDocument &document)
{
    clampEventTicks(document);
    keepLastTimeSignaturePerTick(document);
    cleanControlCharacters(document);
    // NEUTRINO's score splits a note at a tempo change into tied pieces;
    // the user hears of it here, on the song as it was imported.
    ExportPreparation::appendTempoInsideNoteNotices(document);
    sealImportNotices(document);
}

} // namespace orvel
