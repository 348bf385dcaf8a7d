// One Piapro Studio singing track: its note events, the editor's data for
// them (muted notes and regions, note settings, track flags) and the
// track's notices.
#include "import/ppsf/ppsf_parser.h"

#include "base/app_language.h"
#include "base/read_watch.h"
#include "import/ppsf/ppsf_notice_kinds.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source/source_dropped_notes.h"
#include "import/source/source_json_values.h"
#include "import/source_value_text.h"
#include "model/imported_notes.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// A note whose stored pitch lay outside 0 to 127, with a text showing the stored number and the
// pitch used.
struct PitchPlace {
    QUuid id;
    int64_t tick = 0;
    QString text;
};

// Collects what is learned about one track before the track exists. Notices need a track index,
// and that is settled only once the track is known to have notes.
struct TrackRecords {
    QList<NoteEvent> notes;
    QHash<int64_t, qsizetype> eventNotes; // event position -> index into notes
    QList<PitchPlace> pitchPlaces;
    ImportFindings findings;
    QStringList flags;
    QList<PPSFParser::MutedPlace> muted;
    // Notes by the editor's region index, without those muted one by one. It is filled from the
    // editor's notes and then read for the muted regions.
    QMap<int64_t, QList<NoteEvent>> regionNotes;
    SourceDroppedNotes dropped;
};

// Brings a stored index into a range that fits an integer. A negative or oversized index is no
// error; it simply matches nothing later.
int64_t indexReading(double value)
{
    return clampToInt(value, -tickCeiling, tickCeiling);
}

// A usable length in ticks, or nothing when the event has none.
std::optional<int64_t> lengthReading(std::optional<double> length)
{
    if (!length || !std::isfinite(*length) || *length <= 0)
        return std::nullopt;
    // A positive length can still come to zero ticks, as 0.3 does, and is then treated like a
    // missing one.
    const int64_t ticks = clampToTickRange(*length);
    return ticks >= 1 ? std::optional<int64_t>(ticks) : std::nullopt;
}

// Turns each usable event into a note and files the others as dropped. A note's own findings are
// recorded here, while the event is at hand.
void readEvents(const QJsonArray &events, TrackRecords &records)
{
    for (qsizetype k = 0; k < events.size(); ++k) {
        ReadWatch::checkpoint();
        const QJsonObject event = events[k].toObject();
        const int64_t tick = clampToTickRange(sourceNumber(event.value(u"pos")).value_or(0));
        // Only an explicit false drops the event; an absent or unreadable flag compares unequal to
        // false, and the note is kept.
        if (sourceBool(event.value(u"enabled")) == false) {
            records.dropped.add(SourceDroppedNotes::disabledNotes(), tick);
            continue;
        }
        const std::optional<int64_t> duration = lengthReading(sourceNumber(event.value(u"length")));
        if (!duration) {
            records.dropped.add(SourceDroppedNotes::notesWithoutLength(), tick);
            continue;
        }
        const std::optional<double> number = sourceNumber(event.value(u"note_number"));
        const double raw = number.value_or(60);
        const QString lyric = sourceString(event.value(u"lyric")).value_or(QString());
        const NoteEvent note(tick, *duration, std::clamp<int64_t>(clampTo127(raw), 0, 127), 100,
                             lyric);
        // The limit is 128 rather than 127, so 127.4 passes without a notice while 130 and -3 are
        // reported. A value that is not finite is not reported here.
        if (std::isfinite(raw) && (raw < 0 || raw >= 128))
            records.pitchPlaces.append(
                {note.id, note.tick,
                 sourceValueText(raw) + placeValueJoiner() + pitchNameText(note.pitch)});
        // C4 stands in for a missing note number; say so rather than guess
        // in silence.
        if (!number)
            records.findings.pitchFix.append(
                {note.id, note.tick,
                 lyric.trimmed() + QStringLiteral("（note_number ? ⇒ ") +
                     pitchNameText(note.pitch) + QStringLiteral("）")});
        PPSFParser::recordEventNoteAttributes(event, note, records.findings);
        // The editor refers to events by their place in the file, which differs from the place in
        // notes once an event is dropped. If event 0 is disabled, event 1 maps to note 0 and event
        // 2 to note 1.
        records.eventNotes.insert(k, records.notes.size());
        records.notes.append(note);
    }
}

// Looks first for the editor track whose index names this position, and only if there is none
// takes the one at the same place in the list.
std::optional<QJsonObject> editorTrackFor(qsizetype position,
                                          const std::optional<QJsonArray> &editorTracks)
{
    if (!editorTracks)
        return std::nullopt;
    for (const QJsonValue &value : *editorTracks) {
        const std::optional<double> index = sourceNumber(value.toObject().value(u"index"));
        if (index && indexReading(*index) == position)
            return value.toObject();
    }
    if (position < editorTracks->size())
        return editorTracks->at(position).toObject();
    return std::nullopt;
}

// Adds the editor's settings and mute marks to notes already read, so readEvents must have run.
// The notes are handled before the regions, because a muted region finds its notes through
// regionNotes.
void readEditorTrack(const QJsonObject &editor, TrackRecords &records)
{
    for (const QJsonValue &value :
         sourceObjectArray(editor.value(u"notes")).value_or(QJsonArray())) {
        const QJsonObject editorNote = value.toObject();
        const std::optional<double> eventIndex = sourceNumber(editorNote.value(u"event_index"));
        const auto found = eventIndex ? records.eventNotes.constFind(indexReading(*eventIndex))
                                      : records.eventNotes.cend();
        // An entry without an index, or one that points to a dropped event, has no note to attach
        // to and is skipped.
        if (found == records.eventNotes.cend())
            continue;
        // This reference stays valid only as long as nothing is appended to records.notes, so do
        // not add notes inside this loop.
        const NoteEvent &note = records.notes[*found];
        PPSFParser::recordEditorNoteAttributes(editorNote, note, records.findings);
        // A note muted by itself is kept out of its region's list; otherwise it would appear in
        // two notices and be offered for removal twice.
        if (sourceBool(editorNote.value(u"muted")).value_or(false)) {
            records.muted.append({{note.id}, note.tick, note.lyric});
        } else if (const auto region = sourceNumber(editorNote.value(u"region-index"))) {
            records.regionNotes[indexReading(*region)].append(note);
        }
    }

    const QJsonArray regions = sourceObjectArray(editor.value(u"regions")).value_or(QJsonArray());
    for (qsizetype r = 0; r < regions.size(); ++r) {
        if (!sourceBool(regions[r].toObject().value(u"muted")).value_or(false))
            continue;
        // A region is identified by its place in the regions list, which is what region-index
        // refers to. A muted region without remaining notes gives no notice.
        QList<NoteEvent> notes = records.regionNotes.value(r);
        if (notes.isEmpty())
            continue;
        // Sorting makes the first note the earliest one, whose tick becomes the place of the
        // notice.
        std::stable_sort(notes.begin(), notes.end(),
                         [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
        QList<QUuid> ids;
        for (const NoteEvent &note : std::as_const(notes))
            ids.append(note.id);
        records.muted.append({ids, notes.first().tick,
                              localizedFormat(QStringLiteral("リージョン（%d 音）"),
                                              {FormatArg(static_cast<long long>(ids.size()))})});
    }

    // Zero or a missing value means no mark; other values are shown as stored, without being
    // interpreted.
    const std::optional<double> muteSolo = sourceNumber(editor.value(u"mute-solo"));
    if (muteSolo && *muteSolo != 0)
        records.flags.append(localizedFormat(QStringLiteral("ミュート・ソロの印（mute-solo %@）"),
                                             {sourceValueText(muteSolo)}));
}

// Writes the notices that point into the finished track, so the track must already be in the
// document at trackIndex.
void addTrackPlaces(MusicDocument &document, qsizetype trackIndex, const TrackRecords &records,
                    const QList<NoteEvent> &notes)
{
    for (const PPSFParser::MutedPlace &place : PPSFParser::sortedByTick(records.muted)) {
        // The notice is tied to a note only when the place has exactly one, which includes a muted
        // region with a single note. A larger region is marked by its tick alone.
        const std::optional<QUuid> note =
            place.ids.size() == 1 ? std::optional<QUuid>(place.ids.first()) : std::nullopt;
        addImportNotice(
            document, PPSFNoticeKinds::ppsfMutedNotes(), trackIndex, note, place.tick, place.text,
            place.ids.size(),
            {{SuggestionAction::removeNotes(place.ids)}, {SuggestionAction::keepAsIs()}});
    }
    // The track's marks are joined into a single notice, placed at the first note because they
    // have no position of their own.
    if (!records.flags.isEmpty())
        addImportNotice(document, PPSFNoticeKinds::ppsfTrackFlags(), trackIndex, std::nullopt,
                        notes.isEmpty() ? 0 : notes.first().tick,
                        records.flags.join(QStringLiteral("・")), 1, {});
    for (const PitchPlace &place : records.pitchPlaces)
        addImportNotice(document, SharedImportNoticeKinds::sourcePitchClamped(), trackIndex,
                        place.id, place.tick, place.text, 1, {});
}

} // namespace

// The stable sort keeps places with equal ticks in the order collected, so single muted notes come
// before regions.
QList<PPSFParser::MutedPlace> PPSFParser::sortedByTick(QList<MutedPlace> places)
{
    std::stable_sort(places.begin(), places.end(),
                     [](const MutedPlace &a, const MutedPlace &b) { return a.tick < b.tick; });
    return places;
}

// Returns true only when a track was appended. With no list of events the document is left
// untouched; with no usable note it can still receive the notice about dropped ones.
bool PPSFParser::readSingingTrack(const QJsonObject &track, qsizetype position,
                                  const std::optional<QJsonArray> &editorTracks,
                                  MusicDocument &document)
{
    const std::optional<QJsonArray> events = sourceObjectArray(track.value(u"events"));
    if (track.isEmpty() || !events)
        return false;
    // Numbered by the place in the project, starting at 1. If the first track is skipped, the
    // second is still called Track 2.
    const QString name = QStringLiteral("Track ") + QString::number(position + 1);

    TrackRecords records;
    readEvents(*events, records);
    if (records.notes.isEmpty()) {
        // The track is not built, but its disabled and lengthless notes are
        // still told, without a track.
        records.dropped.appendNotice(document, std::nullopt, name);
        return false;
    }
    recordParameterCurves(sourceObjectArray(track.value(u"parameters")), records.findings);
    // A track switched off is still imported as a singing track; the mark is only noted for the
    // user.
    if (sourceBool(track.value(u"enabled")) == false)
        records.flags.append(
            AppLanguage::shared().localized(QStringLiteral("トラックを使わない印（enabled）")));
    if (const std::optional<QJsonObject> editor = editorTrackFor(position, editorTracks))
        readEditorTrack(*editor, records);

    MusicTrack built;
    built.name = name;
    // Normalizing comes after the editor data has been matched, because eventNotes holds indexes
    // into records.notes and not into the normalized list.
    built.notes = normalizeImportedNotes(records.notes, ImportedNoteSource::ppsf);
    // Taken before the append, so it is the index the new track receives.
    const qsizetype trackIndex = document.tracks.size();
    document.tracks.append(built);
    records.findings.appendNotices(document, trackIndex, built.notes.toList());
    addTrackPlaces(document, trackIndex, records, built.notes.toList());
    records.dropped.appendNotice(document, trackIndex, name);
    return true;
}

} // namespace orvel
