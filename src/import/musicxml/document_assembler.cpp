/*
 * Builds the song's track list from the part buffers. A first scan over the parts settles two
 * facts about the whole song, whether any note has a lyric and whether it holds nothing but
 * percussion, because the treatment of each part depends on them. PartAssembler then copies one
 * part's voices into a main track and extra tracks, while the parser state collects notices and
 * the IDs of first notes. Voices are split on the unshifted ticks of the buffers, and the copies
 * are shifted afterwards. Last, the tracks are reordered, with spoken parts found again through
 * the ID of their first note.
 */
#include "import/musicxml/document_assembler.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "model/ticks.h"

#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace orvel {

namespace {

bool isBlankLyric(const QString &lyric)
{
    return lyric.trimmed().isEmpty();
}

template <typename Notes> bool hasLyrics(const Notes &notes)
{
    return std::any_of(notes.cbegin(), notes.cend(),
                       [](const NoteEvent &n) { return !isBlankLyric(n.lyric); });
}

// Looks at notes only, so a part whose lyrics all sit on rests counts as having none.
bool partHasLyrics(const PartBuffer &part)
{
    return std::any_of(part.notesByVoice.cbegin(), part.notesByVoice.cend(),
                       [](const QList<NoteEvent> &notes) { return hasLyrics(notes); });
}

// A lyric on an unpitched note makes this false, which keeps a rhythmically spoken part from being
// dropped with the percussion.
bool isPercussionOnly(const PartBuffer &part)
{
    return part.unpitchedCount >= 1 && part.pitchedCount == 0 && !partHasLyrics(part);
}

int64_t noteEnd(const NoteEvent &note)
{
    return note.endTick();
}

MusicTrack newTrack(const QString &name, const QList<NoteEvent> &notes, bool muted)
{
    MusicTrack track;
    track.name = name;
    track.notes = notes;
    track.isMuted = muted;
    return track;
}

// Both maps are keyed by voice number. splitVoices takes the notes of lyric voices that collide
// with the main line, lyricLessVoices takes voices without lyrics as a whole.
struct VoiceSplit {
    QList<NoteEvent> main;
    QMap<int64_t, QList<NoteEvent>> splitVoices;
    QMap<int64_t, QList<NoteEvent>> lyricLessVoices;
};

// Handles one part in one call to run. It keeps references to the state and to the part's buffer,
// so state.parts must not be resized while it lives.
class PartAssembler {
  public:
    PartAssembler(MusicXMLParserState &state, int64_t p, bool noLyricsAnywhere)
        : s(state), p(p), part(state.parts[p]), noLyricsAnywhere(noLyricsAnywhere)
    {
    }

    void run(QList<MusicTrack> &tracks, QSet<QUuid> &spokenFirstIDs);

  private:
    VoiceSplit separateVoices();
    void shift(QList<NoteEvent> &notes) const;
    QString voiceTrackName(int64_t voice) const;

    MusicXMLParserState &s;
    const int64_t p;
    const PartBuffer &part;
    const bool noLyricsAnywhere;
};

void PartAssembler::shift(QList<NoteEvent> &notes) const
{
    if (part.pickupShift <= 0)
        return;
    // Saturating addition and the cap hold a very late note at tickCeiling instead of letting the
    // sum overflow.
    for (NoteEvent &n : notes)
        n.tick = std::min(saturatingAdd(n.tick, part.pickupShift), tickCeiling);
}

QString PartAssembler::voiceTrackName(int64_t voice) const
{
    const QString partName = s.partNameByID.value(part.id).trimmed();
    const QString label = DocumentAssembler::voiceLabel(s, p, voice);
    if (partName.isEmpty())
        return label;
    return partName + QStringLiteral("\uFF08") + label + QStringLiteral("\uFF09");
}

// Needs at least one voice, since firstKey has no answer for an empty map. run calls it only for
// parts with lyrics and more than one voice.
VoiceSplit PartAssembler::separateVoices()
{
    VoiceSplit out;
    // The lowest voice number with a lyric becomes the melody. With voices 1, 2 and 3 where only 2
    // and 3 have lyrics, voice 2 wins.
    int64_t mainVoice = part.notesByVoice.firstKey();
    for (auto it = part.notesByVoice.cbegin(); it != part.notesByVoice.cend(); ++it) {
        if (hasLyrics(it.value())) {
            mainVoice = it.key();
            break;
        }
    }
    out.main = part.notesByVoice.value(mainVoice);

    struct Extra {
        int64_t voice;
        NoteEvent note;
    };
    QList<Extra> extras;
    for (auto it = part.notesByVoice.cbegin(); it != part.notesByVoice.cend(); ++it) {
        if (it.key() == mainVoice)
            continue;
        for (const NoteEvent &n : it.value())
            extras.append({it.key(), n});
    }
    // The merge further down takes notes greedily in time order. A stable sort lets the lower
    // voice number go first where two notes share a tick.
    std::stable_sort(extras.begin(), extras.end(),
                     [](const Extra &a, const Extra &b) { return a.note.tick < b.note.tick; });

    // A lyric written on a rest of the melody moves onto an accompaniment
    // note without lyric sounding at that tick.
    for (qsizetype r = 0; r < part.restLyrics.size(); ++r) {
        const PartBuffer::RestLyric &rest = part.restLyrics[r];
        if (rest.voice != mainVoice)
            continue;
        // The first match takes the text and is then no longer blank, so a second rest lyric at
        // the same tick goes to the next free note. The key, part index and rest index as "2:0",
        // is how run knows not to report this lyric as lost.
        for (Extra &e : extras) {
            if (e.note.tick == rest.tick && isBlankLyric(e.note.lyric)) {
                e.note.lyric = rest.text;
                s.consumedRestLyrics.insert(QString::number(p) + u':' + QString::number(r));
                break;
            }
        }
    }

    QList<NoteEvent> sortedMain = out.main;
    DocumentAssembler::sortNotesByTick(sortedMain);
    // prefixEnd[i] is the latest end among the sorted notes 0 to i. The end of the nearest earlier
    // note is not enough, because a long note can outlast later ones: after notes at 0-960 and
    // 240-480, both entries are 960, so a note at 500 is still seen to overlap.
    QList<int64_t> prefixEnd;
    prefixEnd.reserve(sortedMain.size());
    for (const NoteEvent &m : sortedMain)
        prefixEnd.append(
            std::max(prefixEnd.isEmpty() ? std::numeric_limits<int64_t>::min() : prefixEnd.last(),
                     noteEnd(m)));
    auto overlapsMain = [&](const NoteEvent &n) {
        const int64_t end = noteEnd(n);
        // k counts the melody notes that start before n ends; the note overlaps if one of these is
        // still sounding when n starts. Notes that only touch do not overlap: for a melody note at
        // 0-480 and n at 480-960, k is 1 and 480 < 480 is false.
        const auto k = std::lower_bound(sortedMain.cbegin(), sortedMain.cend(), end,
                                        [](const NoteEvent &m, int64_t t) { return m.tick < t; }) -
                       sortedMain.cbegin();
        return k >= 1 && n.tick < prefixEnd[k - 1];
    };

    // Collected after the rest lyrics have moved, so a voice that just received one counts as a
    // lyric voice here.
    QSet<int64_t> lyricVoices;
    for (const Extra &e : extras) {
        if (!isBlankLyric(e.note.lyric))
            lyricVoices.insert(e.voice);
    }
    // Merged notes are not added to sortedMain, so overlapsMain cannot see them. This end mark
    // keeps them from overlapping each other.
    int64_t lastMergedEnd = std::numeric_limits<int64_t>::min();
    QMap<int64_t, QList<NoteEvent>> candidates;
    QHash<int64_t, int64_t> candidateEnd;
    for (const Extra &e : extras) {
        const bool overlaps = overlapsMain(e.note);
        if (lyricVoices.contains(e.voice)) {
            // Decided note by note: one voice can fill the gaps of the melody and still leave its
            // colliding notes to a track of its own. Merged notes go to the end of the list, so
            // out.main is not in tick order afterwards, but its first note stays that of the
            // melody voice.
            if (!overlaps && e.note.tick >= lastMergedEnd) {
                out.main.append(e.note);
                lastMergedEnd = std::max(lastMergedEnd, noteEnd(e.note));
            } else {
                out.splitVoices[e.voice].append(e.note);
            }
            continue;
        }
        // Every note of such a voice goes to its muted track. The candidates are only a subset
        // offered in the notice's fix.
        out.lyricLessVoices[e.voice].append(e.note);
        const auto recorded = candidateEnd.constFind(e.voice);
        // Keeps a chain of notes that overlap neither the melody nor each other. After a candidate
        // at 0-480, a note at 240 is passed over and one at 480 is taken.
        if (!overlaps && (recorded == candidateEnd.constEnd() || e.note.tick >= *recorded)) {
            candidates[e.voice].append(e.note);
            candidateEnd.insert(e.voice, noteEnd(e.note));
        }
    }
    // A voice has an entry here only once a note was appended, so first() has a note to return.
    // The ticks are still unshifted, as run applies the shift after this method returns.
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        NoticeRec rec;
        rec.kind = MusicXMLNoticeKinds::voiceWithoutLyrics();
        rec.part = p;
        rec.rawTick = it.value().first().tick;
        rec.text = DocumentAssembler::voiceLabel(s, p, it.key());
        rec.count = it.value().size();
        rec.fixes =
            MusicXMLFixBuilders::voiceWithoutLyrics(p, DocumentAssembler::noteIDs(it.value()));
        s.noticeRecs.append(rec);
    }
    return out;
}

void PartAssembler::run(QList<MusicTrack> &tracks, QSet<QUuid> &spokenFirstIDs)
{
    const QList<int64_t> voices = part.notesByVoice.keys();
    const bool lyrics = partHasLyrics(part);
    const QString partName = s.partNameByID.value(part.id).trimmed();
    static const QRegularExpression spokenName(
        QStringLiteral("(?i)narrat|speaker|spoken|speech|reciter|sprecher|語り|ナレーション|"
                       "ナレーター|朗読|セリフ|台詞"));
    // Without a lyric a part is not treated as spoken, whatever its name. With one, either a lyric
    // on an unpitched note or a matching part name is enough.
    const bool isSpoken = lyrics && (part.unpitchedLyricCount >= 1 ||
                                     spokenName.match(s.partNameByID.value(part.id)).hasMatch());

    VoiceSplit split;
    QList<NoteEvent> others;
    // Four cases: a single voice is the main track as it is; a part with lyrics is split by voice;
    // a part without lyrics in a song that has some becomes one joined track, which the later
    // ordering mutes; in a song with no lyrics at all the first voice stays audible and the others
    // share a muted track.
    if (voices.size() == 1) {
        split.main = part.notesByVoice.first();
    } else if (lyrics) {
        split = separateVoices();
    } else if (!noLyricsAnywhere) {
        for (const QList<NoteEvent> &notes : part.notesByVoice)
            split.main += notes;
    } else {
        split.main = part.notesByVoice.first();
        for (auto it = std::next(part.notesByVoice.cbegin()); it != part.notesByVoice.cend(); ++it)
            others += it.value();
    }
    // Each list is a copy, so the buffers keep their unshifted ticks.
    shift(split.main);
    shift(others);
    for (QList<NoteEvent> &notes : split.splitVoices)
        shift(notes);
    for (QList<NoteEvent> &notes : split.lyricLessVoices)
        shift(notes);

    if (!split.main.isEmpty()) {
        tracks.append(newTrack(partName, split.main, false));
        const NoteEvent &first = split.main.first();
        // The note ID still identifies the track after assemble reorders the list, which an index
        // into tracks would not.
        s.partMainFirstID.insert(p, first.id);
        if (isSpoken) {
            spokenFirstIDs.insert(first.id);
            NoticeRec rec;
            rec.kind = ImportNoticeKind::spokenPart();
            rec.part = p;
            rec.noteID = first.id;
            rec.rawTick = first.tick;
            if (!s.partNameByID.value(part.id).isEmpty())
                rec.text = s.partNameByID.value(part.id);
            rec.count = std::count_if(split.main.cbegin(), split.main.cend(),
                                      [](const NoteEvent &n) { return !isBlankLyric(n.lyric); });
            rec.fixes = MusicXMLFixBuilders::spokenPart(DocumentAssembler::noteIDs(split.main));
            s.noticeRecs.append(rec);
        }
    }
    for (auto it = split.splitVoices.cbegin(); it != split.splitVoices.cend(); ++it) {
        if (!it.value().isEmpty())
            tracks.append(newTrack(voiceTrackName(it.key()), it.value(), false));
    }
    for (auto it = split.lyricLessVoices.cbegin(); it != split.lyricLessVoices.cend(); ++it) {
        if (!it.value().isEmpty())
            tracks.append(newTrack(voiceTrackName(it.key()), it.value(), true));
    }
    if (!others.isEmpty())
        tracks.append(newTrack(partName, others, true));

    // Must follow separateVoices, which marks the lyrics it found a note for. In the other cases
    // nothing is marked, and every rest lyric of the part is reported.
    for (qsizetype r = 0; r < part.restLyrics.size(); ++r) {
        if (s.consumedRestLyrics.contains(QString::number(p) + u':' + QString::number(r)))
            continue;
        NoticeRec rec;
        rec.kind = ImportNoticeKind::lyricOnRest();
        rec.part = p;
        rec.rawTick = part.restLyrics[r].tick;
        rec.text = part.restLyrics[r].text;
        s.noticeRecs.append(rec);
    }
}

QList<MusicTrack> spokenLast(const QList<MusicTrack> &tracks, const QSet<QUuid> &spokenFirstIDs)
{
    if (spokenFirstIDs.isEmpty())
        return tracks;
    // Tracks narrator, soprano and muted piano come out as soprano, narrator, piano. With no sung
    // track the given order stands.
    QList<MusicTrack> sung, spoken, rest;
    for (const MusicTrack &t : tracks) {
        if (!t.notes.isEmpty() && spokenFirstIDs.contains(t.notes.first().id))
            spoken.append(t);
        else if (!t.isMuted && hasLyrics(t.notes))
            sung.append(t);
        else
            rest.append(t);
    }
    if (sung.isEmpty())
        return tracks;
    return sung + spoken + rest;
}

} // namespace

QList<MusicTrack> DocumentAssembler::assemble(MusicXMLParserState &state)
{
    bool noLyricsAnywhere = true;
    bool allPercussion = true;
    // Has to finish before the first part is assembled, since a lyric in the last part changes how
    // the first is treated. Parts without notes have no say in allPercussion.
    for (const PartBuffer &part : state.parts) {
        noLyricsAnywhere = noLyricsAnywhere && !partHasLyrics(part);
        if (!part.notesByVoice.isEmpty())
            allPercussion = allPercussion && isPercussionOnly(part);
    }
    QList<MusicTrack> tracks;
    QSet<QUuid> spokenFirstIDs;
    for (int64_t p = 0; p < state.parts.size(); ++p) {
        const PartBuffer &part = state.parts[p];
        if (part.notesByVoice.isEmpty())
            continue;
        // A song made of percussion alone keeps its parts, as dropping them would leave no tracks.
        if (!allPercussion && isPercussionOnly(part)) {
            state.droppedParts.insert(p);
            NoticeRec rec;
            rec.kind = ImportNoticeKind::percussionDropped();
            const QString name = state.partNameByID.value(part.id);
            // The part ID stands in only when the part has no name entry; a name that is present
            // but empty is used as it is.
            rec.text = state.partNameByID.contains(part.id) ? name : part.id;
            rec.count = 0;
            for (const QList<NoteEvent> &notes : part.notesByVoice)
                rec.count += notes.size();
            rec.wholeSong = true;
            state.noticeRecs.append(rec);
            continue;
        }
        PartAssembler(state, p, noLyricsAnywhere).run(tracks, spokenFirstIDs);
    }
    tracks = orderTracksLyricsFirst(tracks);
    state.spokenTrackFirstIDs = spokenFirstIDs;
    return spokenLast(tracks, spokenFirstIDs);
}

QList<MusicTrack> DocumentAssembler::orderTracksLyricsFirst(const QList<MusicTrack> &tracks)
{
    // Without any lyric the mute flags set by PartAssembler stay, so each part's first voice
    // remains audible.
    if (std::none_of(tracks.cbegin(), tracks.cend(),
                     [](const MusicTrack &t) { return hasLyrics(t.notes); }))
        return tracks;
    QList<MusicTrack> withLyrics, others;
    for (const MusicTrack &t : tracks) {
        if (hasLyrics(t.notes)) {
            withLyrics.append(t);
        } else {
            MusicTrack muted = t;
            if (!muted.notes.isEmpty())
                muted.isMuted = true;
            others.append(muted);
        }
    }
    return withLyrics + others;
}

void DocumentAssembler::sortNotesByTick(QList<NoteEvent> &notes)
{
    std::stable_sort(notes.begin(), notes.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
}

QList<QUuid> DocumentAssembler::noteIDs(const QList<NoteEvent> &notes)
{
    QList<QUuid> ids;
    ids.reserve(notes.size());
    for (const NoteEvent &n : notes)
        ids.append(n.id);
    return ids;
}

QString DocumentAssembler::voiceLabel(const MusicXMLParserState &state, int64_t part, int64_t voice)
{
    // An unknown part index or voice gives staff 0 and so the short label. The staff is named from
    // 2 up: voice 5 on staff 2 is labelled with both numbers.
    const int64_t staff = (part >= 0 && part < state.parts.size())
                              ? state.parts[part].staffOfVoice.value(voice, 0)
                              : 0;
    if (staff >= 2)
        return localizedFormat(QStringLiteral("%d段目の声部%d"), staff, voice);
    return localizedFormat(QStringLiteral("声部%d"), voice);
}

} // namespace orvel
