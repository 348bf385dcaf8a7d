/*
 * Turns the raw track chunks of a MIDI file into the song's tracks, title, tempo map and time
 * signatures. The lyric passes run first on the records' own chunks, because PartMaker then copies
 * notes and lyrics out of them. PartMaker takes the chunks in file order and appends to one local
 * track list, whose size is at once the room already used and the source of the next part number.
 * Findings gather in the outcome's pending list along the way. The document is written after both
 * error exits are passed, so a failed assembly leaves it as it was.
 */
#include "import/midi/midi_document_assembler.h"

#include "import/import_limit.h"
#include "import/midi/midi_controller_notices.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_lyric_timing_ranking.h"
#include "import/midi/midi_part_finisher.h"
#include "import/musicxml/document_assembler.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source_value_text.h"
#include "model/imported_notes.h"

#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

using Choice = MIDILyricTimingRanking::Choice;

constexpr double kMinBPM = 1.0;
constexpr double kMaxBPM = 1000.0;

// Null for an empty list. Among notes on the same tick the first in list order wins, as the
// comparison is strict. The pointer leads into the caller's list and holds while that list is
// unchanged.
const NoteEvent *earliestNote(const NoteList &notes)
{
    const NoteEvent *earliest = nullptr;
    for (const NoteEvent &note : notes) {
        if (!earliest || note.tick < earliest->tick)
            earliest = &note;
    }
    return earliest;
}

// The sort has to be stable: replacing the last kept event picks the later one in the file just
// because equal ticks still stand in file order. Tempos 120 at tick 0, 90 at tick 480 and 100 at
// tick 0 come out as 100 at 0 and 90 at 480.
template <typename Event> QList<Event> lastPerTick(const QList<Event> &events)
{
    QList<Event> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Event &a, const Event &b) { return a.tick < b.tick; });
    QList<Event> kept;
    for (const Event &event : std::as_const(sorted)) {
        if (!kept.isEmpty() && kept.last().tick == event.tick)
            kept.last() = event;
        else
            kept.append(event);
    }
    return kept;
}

// How the parts of one track chunk are made, as long as the song has room
// for their tracks.
class PartMaker {
  public:
    PartMaker(const MIDIFileRecords &records, QList<MusicTrack> &tracks,
              MIDIPendingNotices &pending)
        : m_records(records), m_tracks(tracks), m_pending(pending)
    {
    }

    // False when the chunk's tracks would pass the song's track limit: the
    // tracks made before it stay, and nothing of it is made.
    bool make(const MIDIRawTrack &raw);

  private:
    // The two flags are separate: undecided goes to the finisher with the part, withNotice raises
    // the notice about undecided channels. A tie in a format-1 chunk without lyrics sets the first
    // and not the second.
    bool onePart(const MIDIRawTrack &raw, bool undecided, bool withNotice, qsizetype channelCount);
    bool partPerChannel(const MIDIRawTrack &raw, const QList<int> &channels,
                        std::optional<int> singing);
    // The room is worked out right before each call, so tracks made from earlier channels of the
    // same chunk already count against the limit.
    std::optional<QList<MusicTrack>> finished(MIDIPartFinisher::Part part)
    {
        part.trackRoom = ImportLimit::maxTracks - m_tracks.size();
        return MIDIPartFinisher::makeTracks(part, m_pending);
    }
    // No value means the part did not get its tracks, and the list stays untouched. An empty list
    // is a success that adds nothing.
    bool append(const MIDIPartFinisher::Part &part)
    {
        const std::optional<QList<MusicTrack>> made = finished(part);
        if (made)
            m_tracks += *made;
        return made.has_value();
    }
    // Filled by position, so the values must keep the order of the fields of
    // MIDIPartFinisher::Part.
    MIDIPartFinisher::Part part(const MIDIRawTrack &raw, bool undecided) const
    {
        return {midi::chunkName(raw), raw.notes, raw.lyrics, raw.onOrder, m_records.ppq, undecided};
    }

    const MIDIFileRecords &m_records;
    QList<MusicTrack> &m_tracks;
    MIDIPendingNotices &m_pending;
};

bool PartMaker::make(const MIDIRawTrack &raw)
{
    if (raw.notes.isEmpty()) {
        // The first chunk of a format-1 file is the conductor track.
        if (raw.index >= 1) {
            // An empty track does not pass through the finisher, so the limit is checked by hand
            // here.
            if (m_tracks.size() >= ImportLimit::maxTracks)
                return false;
            MusicTrack empty;
            empty.name = midi::chunkName(raw);
            m_tracks.append(empty);
        }
        return true;
    }
    // Sorted and thinned in a copy: raw.channels itself runs parallel to raw.notes and is read by
    // note position further on. Channels 3, 0, 3 give 0, 3 here.
    QList<int> channels = raw.channels;
    std::sort(channels.begin(), channels.end());
    channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
    if (channels.size() <= 1)
        return append(part(raw, false));

    QList<int64_t> lyricTicks;
    for (const MIDITextEvent &lyric : raw.lyrics)
        lyricTicks.append(lyric.tick);
    const bool formatZero = m_records.format == 0;
    const Choice choice = MIDILyricTimingRanking::rankChannelsByLyricTiming(
                              raw.notes, raw.channels, lyricTicks, m_records.ppq, formatZero)
                              .choice;
    const bool hasLyrics = !raw.lyrics.isEmpty();
    // A winning channel gets its own part with all the lyrics. Without a winner, splitting is left
    // to format-0 chunks that have no lyrics; otherwise the channels stay together, since nothing
    // tells which of them the lyrics belong to.
    switch (choice.kind) {
    case Choice::Kind::key:
        return partPerChannel(raw, channels, static_cast<int>(choice.key));
    case Choice::Kind::none:
        // A format-0 file keeps every instrument in one chunk: its channels are
        // separate parts. In a format-1 chunk they usually belong together.
        if (formatZero && !hasLyrics)
            return partPerChannel(raw, channels, std::nullopt);
        // Lyrics are present here, as the case without them has just returned.
        if (formatZero)
            return onePart(raw, true, true, channels.size());
        return onePart(raw, false, false, channels.size());
    case Choice::Kind::tie:
        return onePart(raw, true, formatZero || hasLyrics, channels.size());
    }
    return true;
}

// The finisher runs first, because the notice needs the id of a track that exists. If the part
// fails, neither this notice nor a track is added.
bool PartMaker::onePart(const MIDIRawTrack &raw, bool undecided, bool withNotice,
                        qsizetype channelCount)
{
    const std::optional<QList<MusicTrack>> made = finished(part(raw, undecided));
    if (!made)
        return false;
    if (withNotice && !made->isEmpty()) {
        MIDIPendingNotice notice;
        notice.kind = ImportNoticeKind::midiChannelsUndecided();
        notice.trackID = made->first().id;
        // When the first track has no notes, the notice still names the track but keeps its
        // default note and tick.
        if (const NoteEvent *earliest = earliestNote(made->first().notes)) {
            notice.noteID = earliest->id;
            notice.tick = earliest->tick;
        }
        notice.count = channelCount;
        m_pending.append(std::move(notice));
    }
    m_tracks += *made;
    return true;
}

// Goes through the channels in ascending order and picks out each one's notes in chunk order. A
// chunk named "Piano" on channels 0 and 3 gives "Piano ch1" and "Piano ch4". Parts without a name
// are numbered by the tracks made so far: if the first channel became two tracks, the next part is
// "Track 3".
bool PartMaker::partPerChannel(const MIDIRawTrack &raw, const QList<int> &channels,
                               std::optional<int> singing)
{
    // The order list is used just when it has one entry per note; with any other length its
    // positions would not match the notes.
    const bool ordered = raw.onOrder.size() == raw.notes.size();
    // A named chunk's channels keep its name, each with its channel (1-16).
    for (int channel : channels) {
        const QString name =
            raw.ownName ? *raw.ownName + QStringLiteral(" ch") + QString::number(channel + 1)
                        : midi::trackName(m_tracks.size() + 1);
        MIDIPartFinisher::Part channelPart{name, {}, {}, {}, m_records.ppq, false};
        for (qsizetype i = 0; i < raw.notes.size(); ++i) {
            if (raw.channels.value(i, -1) != channel)
                continue;
            channelPart.notes.append(raw.notes.at(i));
            if (ordered)
                channelPart.onOrder.append(raw.onOrder.at(i));
        }
        // An empty optional equals no channel, so without a singing channel no part receives
        // lyrics.
        if (singing == channel)
            channelPart.lyrics = raw.lyrics;
        if (!append(channelPart))
            return false;
    }
    return true;
}

bool anyNote(const QList<MusicTrack> &tracks)
{
    return std::any_of(tracks.cbegin(), tracks.cend(),
                       [](const MusicTrack &t) { return !t.notes.isEmpty(); });
}

// Prefers a title that is not generic, then the file name, then the generic title after all, and
// last the title a fresh document starts with.
QString chosenTitle(const std::optional<QString> &read, const QString &name)
{
    if (read && !isGenericTrackName(*read))
        return *read;
    if (!name.isEmpty())
        return name;
    if (read)
        return *read;
    return MusicDocument{}.title;
}

// Tempos outside what the song holds (a set-tempo under 60,000 µs is above
// 1000 BPM) are brought into range here and reported, so a save and reopen
// does not change them silently.
QList<TempoEvent> clampedTempos(const QList<TempoEvent> &tempos, MIDIPendingNotices &pending)
{
    QList<TempoEvent> clamped = tempos;
    for (TempoEvent &tempo : clamped) {
        // A tempo of 1200 BPM is held at 1000. Clamping returns a value in range unchanged, so the
        // exact comparison below is enough to find the altered ones.
        const double held = std::clamp(tempo.bpm, kMinBPM, kMaxBPM);
        if (held == tempo.bpm)
            continue;
        MIDIPendingNotice notice;
        notice.kind = SharedImportNoticeKinds::sourceTempoClamped();
        notice.tick = tempo.tick;
        notice.text = sourceValueText(tempo.bpm) + placeValueJoiner() + sourceValueText(held);
        pending.append(std::move(notice));
        // Overwritten last, because the notice text above shows both the tempo read and the one
        // held.
        tempo.bpm = held;
    }
    return clamped;
}

// Without events of a kind the document keeps the values it already has. Otherwise a first event
// at tick 0 is ensured with the MIDI defaults, 120 BPM and 4/4: a lone tempo at tick 480 gets 120
// BPM before it.
void setTempoAndMetre(const MIDIFileRecords &records, MusicDocument &document,
                      MIDIPendingNotices &pending)
{
    if (!records.tempoEvents.isEmpty()) {
        QList<TempoEvent> tempos = records.tempoEvents;
        if (std::none_of(tempos.cbegin(), tempos.cend(),
                         [](const TempoEvent &t) { return t.tick == 0; }))
            tempos.prepend({0, 120.0});
        // Merging comes before clamping, so a tempo replaced by a later one on the same tick
        // raises no notice.
        document.tempoMap = clampedTempos(MIDIDocumentAssembler::mergeTempoEvents(tempos), pending);
    }
    if (!records.timeSignatureEvents.isEmpty()) {
        QList<TimeSignatureEvent> signatures = records.timeSignatureEvents;
        if (std::none_of(signatures.cbegin(), signatures.cend(),
                         [](const TimeSignatureEvent &t) { return t.tick == 0; }))
            signatures.prepend({0, 4, 4});
        document.timeSignatures = MIDIDocumentAssembler::mergeTimeSignatures(signatures);
    }
}

} // namespace

QList<TempoEvent> MIDIDocumentAssembler::mergeTempoEvents(const QList<TempoEvent> &events)
{
    return lastPerTick(events);
}

QList<TimeSignatureEvent>
MIDIDocumentAssembler::mergeTimeSignatures(const QList<TimeSignatureEvent> &events)
{
    return lastPerTick(events);
}

std::optional<MIDIParseError> MIDIDocumentAssembler::assemble(MIDIFileRecords &records,
                                                              MusicDocument &document,
                                                              const QString &name, bool isKaraoke,
                                                              Outcome &outcome)
{
    QList<MIDIRawTrack> &raw = records.tracks;
    MIDILyricSources::decodeTexts(raw, outcome.garbledLyrics);
    MIDILyricSources::readTextsAsLyrics(raw, isKaraoke, records.ppq, outcome.pending);
    if (records.smpteDivision)
        outcome.documentKinds.append(ImportNoticeKind::smpteMIDI());
    if (records.brokenDivision)
        outcome.documentKinds.append(MIDIImportNoticeKinds::midiBrokenDivision());
    MIDILyricSources::giveOrphanLyrics(raw, records.ppq, outcome.pending);
    MIDILyricSources::thinDuplicateLyricTracks(raw, records.ppq);

    // Kept apart from the document until the song is known to have a note.
    QList<MusicTrack> tracks;
    PartMaker maker(records, tracks, outcome.pending);
    for (auto chunk = raw.cbegin(); chunk != raw.cend(); ++chunk) {
        if (maker.make(*chunk))
            continue;
        // Past the song's track limit the read stops. A file with no note
        // to give is still told so.
        if (anyNote(tracks) || std::any_of(chunk, raw.cend(), [](const MIDIRawTrack &r) {
                return !r.notes.isEmpty();
            }))
            return MIDIParseError{MIDIParseError::Kind::tooManyTracks};
        // Neither the tracks made nor the chunks from here on have a note, so the check below ends
        // the read with noNotes or unexpectedEOF instead of tooManyTracks.
        break;
    }
    if (!anyNote(tracks))
        return MIDIParseError{records.damageTicks.isEmpty() ? MIDIParseError::Kind::noNotes
                                                            : MIDIParseError::Kind::unexpectedEOF};

    document.tracks = DocumentAssembler::orderTracksLyricsFirst(tracks);
    document.title = chosenTitle(records.title, name);
    setTempoAndMetre(records, document, outcome.pending);
    // Needs the ordered tracks and the raw chunks together, so the chunks must not be released
    // before this point.
    outcome.pending += MIDIControllerNotices::controllerNotices(document.tracks, raw);
    return std::nullopt;
}

} // namespace orvel
