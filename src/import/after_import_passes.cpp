#include "import/after_import_passes.h"

#include "base/read_watch.h"
#include "base/unicode_text.h"
#include "import/import_text.h"
#include "import/shared_import_notice_kinds.h"
#include "lyrics/lyric_character_classes.h"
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

// What XML cannot carry (UnicodeText::isXMLScalar) would make the score
// handed to NEUTRINO unreadable and is dropped by every save and open. True
// when the text held such characters; they are removed.
bool removeNonXMLChars(QString &text)
{
    QString kept = UnicodeText::withoutNonXMLScalars(text);
    if (kept.size() == text.size())
        return false;
    text = std::move(kept);
    return true;
}

void cleanControlCharacters(MusicDocument &document)
{
    const ImportNoticeKind &kind = SharedImportNoticeKinds::controlCharactersRemoved();
    if (removeNonXMLChars(document.title))
        addImportNotice(document, kind, std::nullopt, std::nullopt, 0,
                        shortenedText(document.title), 1, {});
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const MusicTrack &track = document.tracks.at(t);
        const bool nameHasControls =
            LyricCharacterClasses::containsXMLInvalidCharacters(track.name);
        const bool lyricsHaveControls =
            std::any_of(track.notes.cbegin(), track.notes.cend(), [](const NoteEvent &n) {
                return LyricCharacterClasses::containsXMLInvalidCharacters(n.lyric);
            });
        if (!nameHasControls && !lyricsHaveControls)
            continue; // leave the track's lists shared, untouched
        MusicTrack &changed = document.tracks[t];
        if (removeNonXMLChars(changed.name))
            addImportNotice(document, kind, t, std::nullopt, 0, shortenedText(changed.name), 1,
                            {});
        for (NoteEvent &note : changed.notes) {
            if (removeNonXMLChars(note.lyric))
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
    ReadWatch::checkpoint();
    // NEUTRINO's score splits a note at a tempo change into tied pieces;
    // the user hears of it here, on the song as it was imported.
    ExportPreparation::appendTempoInsideNoteNotices(document);
    ReadWatch::checkpoint();
    sealImportNotices(document);
}

} // namespace orvel
