/*
 * Settles which tracks carry lyrics by rewriting their lyric lists in place, in passes that build
 * on one another. decodeTexts has to run first, because the other passes read only the decoded
 * lists it fills. readTextsAsLyrics belongs before giveOrphanLyrics: texts promoted on a track
 * without notes become orphans that can then be handed to a note track. thinDuplicateLyricTracks
 * compares tracks that have both notes and lyrics, measuring each copy with lyricOnsetMatchRatio.
 * Two of the passes report to the caller through pending notices.
 */
#include "import/midi/midi_lyric_sources.h"

#include "base/checked_arithmetic.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_lyric_decoder.h"
#include "import/midi/midi_lyric_timing_ranking.h"
#include "import/midi/midi_text_lyrics.h"
#include "model/import_notice_kind.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

// Karaoke line and page marks and line breaks never reach a note.
const QSet<char32_t> &removedScalars()
{
    static const QSet<char32_t> scalars = {U'\\', U'/', U'\r', U'\n'};
    return scalars;
}

// `position` is the running index into decoded.texts, shared by all calls, so the calls must
// follow the order in which the payloads were gathered. With two lyric records and one text record
// on the first track, they take indexes 0, 1 and 2, and the next track starts at 3. It advances
// before any record is skipped, or later texts would land on the wrong events.
QList<MIDITextEvent> decodedEvents(const QList<MIDIByteRecord> &records,
                                   const MIDILyricDecoder::Decoded &decoded, qsizetype &position,
                                   QList<MIDILyricSources::GarbledLyric> &garbled)
{
    QList<MIDITextEvent> events;
    for (const MIDIByteRecord &record : records) {
        const qsizetype index = position++;
        const std::optional<QString> &text = decoded.texts.at(index);
        if (!text) {
            // The placeholder keeps the tick and sequence number of the record, so the event still
            // counts as a lyric there. It is not listed as garbled.
            events.append({record.tick, QStringLiteral("\uFFFD"), record.seq});
            continue;
        }
        const QString cleaned = MIDILyricDecoder::removingScalars(*text, removedScalars());
        const QString trimmed = midi::trimmed(cleaned);
        if (trimmed.isEmpty())
            continue;
        // Only the blank test and the garbled list use the trimmed form; the event keeps its outer
        // spaces.
        events.append({record.tick, cleaned, record.seq});
        if (decoded.unconfirmed.contains(index))
            garbled.append({record.tick, trimmed});
    }
    return events;
}

// Tick 480 with " la " gives "480:la". The tick holds no colon, so two different pairs cannot
// produce the same key.
QString lyricKey(const MIDITextEvent &lyric)
{
    return QString::number(lyric.tick) + u':' + midi::trimmed(lyric.text);
}

bool hasLyricsAndNotes(const MIDIRawTrack &track)
{
    return !track.notes.isEmpty() && !track.lyrics.isEmpty();
}

// No note is named, so the notice is placed by its tick alone.
MIDIPendingNotice orphanNotice(const ImportNoticeKind &kind, const MIDITextEvent &lyric)
{
    MIDIPendingNotice notice;
    notice.kind = kind;
    notice.tick = lyric.tick;
    notice.text = midi::trimmed(lyric.text);
    return notice;
}

// The first in the list wins among equal ticks. The pointer leads into `notes` and is good only
// while that list is unchanged; it is null for an empty list.
const NoteEvent *earliestSourceNote(const QList<NoteEvent> &notes)
{
    const NoteEvent *earliest = nullptr;
    for (const NoteEvent &note : notes) {
        if (!earliest || note.tick < earliest->tick)
            earliest = &note;
    }
    return earliest;
}

} // namespace

void MIDILyricSources::decodeTexts(QList<MIDIRawTrack> &tracks, QList<GarbledLyric> &garbled)
{
    // One flat list for one decoder call: track by track, lyric payloads before text payloads. The
    // loop that hands the texts back relies on exactly this order.
    QList<QByteArray> strings;
    for (const MIDIRawTrack &track : std::as_const(tracks)) {
        for (const MIDIByteRecord &record : track.lyricBytes)
            strings.append(record.bytes);
        for (const MIDIByteRecord &record : track.textBytes)
            strings.append(record.bytes);
    }
    const MIDILyricDecoder::Decoded decoded = MIDILyricDecoder::decodeLyricBytes(strings);
    qsizetype position = 0;
    for (MIDIRawTrack &track : tracks) {
        // This replaces whatever the lists held. A second call would therefore empty them, since
        // the payloads are gone by then.
        track.lyrics = decodedEvents(track.lyricBytes, decoded, position, garbled);
        track.texts = decodedEvents(track.textBytes, decoded, position, garbled);
        // Read no more: a large file's payloads are let go before its parts are made.
        track.lyricBytes = {};
        track.textBytes = {};
    }
}

void MIDILyricSources::readTextsAsLyrics(QList<MIDIRawTrack> &tracks, bool isKaraoke, int64_t ppq,
                                         MIDIPendingNotices &pending)
{
    // One lyric event on any track is enough to stop here, even on a track without notes or when
    // it is only the U+FFFD placeholder.
    if (std::any_of(tracks.cbegin(), tracks.cend(),
                    [](const MIDIRawTrack &t) { return !t.lyrics.isEmpty(); }))
        return;
    if (!MIDITextLyrics::textEventsAreLyrics(tracks, isKaraoke, ppq)) {
        pending += MIDITextLyrics::textLyricNotices(tracks, ppq);
        return;
    }
    int64_t count = 0;
    for (MIDIRawTrack &track : tracks) {
        // The events stay in `texts` as well, and tracks without notes take part, so the count
        // covers the whole file.
        track.lyrics = track.texts;
        count += track.texts.size();
    }
    MIDIPendingNotice notice;
    notice.kind = ImportNoticeKind::karaokeTextLyrics();
    notice.tick = 0;
    notice.count = count;
    pending.append(std::move(notice));
}

void MIDILyricSources::giveOrphanLyrics(QList<MIDIRawTrack> &tracks, int64_t ppq,
                                        MIDIPendingNotices &pending)
{
    QList<MIDITextEvent> orphans;
    for (const MIDIRawTrack &track : std::as_const(tracks)) {
        if (track.notes.isEmpty())
            orphans += track.lyrics;
    }
    if (orphans.isEmpty())
        return;
    // The orphans were gathered track by track, so several lyric tracks have to be merged into one
    // time order. Equal ticks fall back to the sequence number, and the stable sort leaves full
    // ties in track order.
    std::stable_sort(orphans.begin(), orphans.end(),
                     [](const MIDITextEvent &a, const MIDITextEvent &b) {
                         return a.tick != b.tick ? a.tick < b.tick : a.seq < b.seq;
                     });

    // Note tracks with lyrics of their own keep them; orphans that repeat
    // them say nothing, the others are reported and left out.
    if (std::any_of(tracks.cbegin(), tracks.cend(), hasLyricsAndNotes)) {
        // The keys of all sung tracks are pooled: a match on any one of them silences the orphan,
        // but a difference of a single tick does not match.
        QSet<QString> keys;
        for (const MIDIRawTrack &track : std::as_const(tracks)) {
            if (!hasLyricsAndNotes(track))
                continue;
            for (const MIDITextEvent &lyric : track.lyrics)
                keys.insert(lyricKey(lyric));
        }
        for (const MIDITextEvent &orphan : std::as_const(orphans)) {
            if (!keys.contains(lyricKey(orphan)))
                pending.append(
                    orphanNotice(MIDIImportNoticeKinds::midiOrphanLyricsIgnored(), orphan));
        }
        return;
    }

    // The key is the track's position in `tracks`, which lets the ranking's first key be used
    // directly as an index below.
    QMap<int64_t, QList<NoteEvent>> groups;
    qsizetype noteTracks = 0;
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        const MIDIRawTrack &track = tracks.at(k);
        if (track.notes.isEmpty())
            continue;
        // Drum-only tracks count here although they form no group, so a melody track beside a drum
        // track still raises the notice about the choice.
        ++noteTracks;
        QList<NoteEvent> sounding;
        for (qsizetype i = 0; i < track.notes.size(); ++i) {
            // A note without a channel entry reads as -1 and is kept as a sounding note.
            if (track.channels.value(i, -1) != midi::drumChannel)
                sounding.append(track.notes.at(i));
        }
        if (!sounding.isEmpty())
            groups.insert(k, sounding);
    }
    QList<int64_t> ticks;
    for (const MIDITextEvent &orphan : std::as_const(orphans))
        ticks.append(orphan.tick);
    const MIDILyricTimingRanking::Result ranked =
        MIDILyricTimingRanking::rankGroupsByLyricTiming(groups, ticks, ppq, true);
    // Only a complete miss drops the orphans. A tie passes, and the track that comes first in the
    // file gets the lyrics, because the ranking breaks ties by key.
    if (ranked.choice.kind == MIDILyricTimingRanking::Choice::Kind::none ||
        ranked.ranking.isEmpty()) {
        for (const MIDITextEvent &orphan : std::as_const(orphans))
            pending.append(orphanNotice(MIDIImportNoticeKinds::midiOrphanLyricsDropped(), orphan));
        return;
    }
    MIDIRawTrack &chosen = tracks[ranked.ranking.first()];
    // Nothing is overwritten, since no track with notes has lyrics on this path. The tracks
    // without notes keep their own copies.
    chosen.lyrics = orphans;
    const NoteEvent *earliest = earliestSourceNote(chosen.notes);
    if (noteTracks > 1 && earliest) {
        MIDIPendingNotice notice;
        notice.kind = MIDIImportNoticeKinds::midiLyricsTrackChosen();
        notice.noteID = earliest->id;
        notice.tick = earliest->tick;
        notice.text = midi::chunkName(chosen);
        notice.count = orphans.size();
        pending.append(std::move(notice));
    }
}

// With tolerance 60, lyric ticks 100 and 500 and note starts 130 and 700, only 100 finds a start,
// so the ratio is 0.5.
double MIDILyricSources::lyricOnsetMatchRatio(const MIDIRawTrack &track, int64_t tolerance)
{
    QList<int64_t> starts;
    for (const NoteEvent &note : track.notes)
        starts.append(note.tick);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    QSet<int64_t> lyricTicks;
    for (const MIDITextEvent &lyric : track.lyrics)
        lyricTicks.insert(lyric.tick);
    if (lyricTicks.isEmpty())
        return 0.0;
    int64_t matched = 0;
    for (int64_t tick : std::as_const(lyricTicks)) {
        // The first start not below the lower bound decides: if it lies past the upper bound, so
        // do all later ones.
        const auto it =
            std::lower_bound(starts.cbegin(), starts.cend(), saturatingSub(tick, tolerance));
        if (it != starts.cend() && *it <= saturatingAdd(tick, tolerance))
            ++matched;
    }
    return static_cast<double>(matched) / static_cast<double>(lyricTicks.size());
}

// Files that copy one lyric track onto several note tracks: the copies on
// tracks whose notes do not follow the lyrics are dropped, so those tracks
// are not sung, when another copy clearly fits.
void MIDILyricSources::thinDuplicateLyricTracks(QList<MIDIRawTrack> &tracks, int64_t ppq)
{
    // The tracks with lyrics and notes, grouped by their lyrics: the same
    // texts at the same ticks.
    const auto sameLyrics = [&](qsizetype a, qsizetype b) {
        // Texts must be equal to the character, spaces included, while sequence numbers are
        // ignored. Lists of different length are never equal.
        return std::equal(tracks.at(a).lyrics.cbegin(), tracks.at(a).lyrics.cend(),
                          tracks.at(b).lyrics.cbegin(), tracks.at(b).lyrics.cend(),
                          [](const MIDITextEvent &x, const MIDITextEvent &y) {
                              return x.tick == y.tick && x.text == y.text;
                          });
    };
    QList<QList<qsizetype>> groups;
    for (qsizetype k = 0; k < tracks.size(); ++k) {
        if (!hasLyricsAndNotes(tracks.at(k)))
            continue;
        // Comparing with the first member is enough, because all members of a group have equal
        // lyrics.
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &members) {
            return sameLyrics(members.first(), k);
        });
        if (group == groups.end())
            groups.append(QList<qsizetype>{k});
        else
            group->append(k);
    }
    const int64_t window = midi::placementWindow(ppq);
    for (const QList<qsizetype> &members : std::as_const(groups)) {
        if (members.size() < 2)
            continue;
        QList<double> ratios;
        for (qsizetype k : members)
            ratios.append(lyricOnsetMatchRatio(tracks.at(k), window));
        // Without one copy that matches at least 90 percent of its lyric ticks, there is nothing
        // to judge the others by, and the whole group stays.
        if (*std::max_element(ratios.cbegin(), ratios.cend()) < 0.9)
            continue;
        for (qsizetype i = 0; i < members.size(); ++i) {
            // Ratios of 0.95, 0.6 and 0.3 clear only the third copy. The best copy has at least
            // 0.9 here, so the lyrics survive on at least one track.
            if (ratios.at(i) < 0.5)
                tracks[members.at(i)].lyrics.clear();
        }
    }
}

} // namespace orvel
