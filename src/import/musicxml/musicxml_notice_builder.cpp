/*
 * Findings recorded during reading become import notices on the finished song here.
 * convertNoticeRecords() goes through the records in order, drops those that would repeat or
 * distract, places the others on a track and tick, and asks each record's closure for its fixes.
 * Gradual tempo changes get theirs from ritRampFixes(), which remembers the last ramp of each
 * part, so the order of the records affects the result. addUnsungLyricLineNotices() works from the
 * song's tracks instead of the records.
 */
#include "import/musicxml/musicxml_notice_builder.h"

#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/notice_context.h"
#include "model/song_import_notices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel {

namespace {

bool isAudibleWithNotes(const MusicTrack &track)
{
    return !track.isMuted && !track.notes.isEmpty();
}

} // namespace

MusicXMLNoticeBuilder::MusicXMLNoticeBuilder(MusicXMLParserState &state) : m_state(state) {}

QString MusicXMLNoticeBuilder::tempoNumberText(double bpm)
{
    const double rounded = std::round(bpm);
    if (std::fabs(bpm - rounded) < 0.005)
        return QString::number(static_cast<int64_t>(rounded));
    return QString::asprintf("%.2f", bpm);
}

void MusicXMLNoticeBuilder::convertNoticeRecords(const NoticeContext &context)
{
    const MusicXMLParserState &s = m_state;
    const bool audible =
        std::any_of(context.doc.tracks.cbegin(), context.doc.tracks.cend(), isAudibleWithNotes);
    // Tempo words at the very place of a written tempo say nothing new.
    QSet<std::pair<int64_t, int64_t>> writtenTempi;
    // With no written tempo this stays at the maximum, so tempo words then count as standing
    // before the first tempo.
    int64_t firstTempoTick = std::numeric_limits<int64_t>::max();
    for (const TempoRec &tempo : s.tempoRecs) {
        writtenTempi.insert({tempo.part, tempo.tick});
        firstTempoTick = std::min(firstTempoTick, context.shiftedTick(tempo.tick, tempo.part));
    }
    const QString wordsOnly = ImportNoticeKind::wordsOnlyTempo().key;
    const QString ritAccel = ImportNoticeKind::ritAccel().key;
    const QString spoken = ImportNoticeKind::spokenPart().key;
    const QString swing = ImportNoticeKind::swing().key;
    QSet<QString> wholeSongPlaces;

    for (const NoticeRec &rec : s.noticeRecs) {
        const QString &key = rec.kind.key;
        if (rec.part && s.droppedParts.contains(*rec.part))
            continue;
        // Both sides of this comparison are unshifted ticks of the same part; a shifted tick would
        // not match the set.
        if ((key == wordsOnly || key == ritAccel) && rec.part &&
            writtenTempi.contains({*rec.part, rec.rawTick}))
            continue;

        // The note's own track goes first, because a note may lie on another track than the one
        // registered for its part.
        std::optional<qsizetype> track;
        if (rec.noteID && context.trackOf.contains(*rec.noteID))
            track = context.trackOf.value(*rec.noteID);
        else if (rec.part && context.partTrack.contains(*rec.part))
            track = context.partTrack.value(*rec.part);
        // Findings about a muted accompaniment would only distract, unless
        // nothing sounds at all.
        if (!rec.wholeSong && key != spoken && track && *track >= 0 &&
            *track < context.doc.tracks.size() && audible && context.doc.tracks[*track].isMuted)
            continue;

        // A note that still exists gives its present tick; otherwise the recorded raw tick is
        // shifted into song time.
        const auto note =
            rec.noteID ? context.noteByID.constFind(*rec.noteID) : context.noteByID.constEnd();
        const int64_t tick = note != context.noteByID.constEnd()
                                 ? (*note)->tick
                                 : context.shiftedTick(rec.rawTick, rec.part);
        std::optional<QString> text = rec.text;
        // Appends the tempo in force at the tick, for example "（♩=120）". This has to precede the
        // duplicate check below, which compares the complete text.
        if (rec.appendTempo)
            text = rec.text.value_or(QString()) + QStringLiteral("\uFF08\u2669=") +
                   tempoNumberText(context.tempoAt(tick)) + QStringLiteral("\uFF09");
        if (rec.wholeSong) {
            // Whole-song findings recorded for several parts at one tick are reported once.
            // Differing texts keep them apart, except for swing, where kind and tick alone decide.
            QString placeKey = key + u'|' + QString::number(tick);
            if (key != swing)
                placeKey += u'|' + text.value_or(QString());
            if (wholeSongPlaces.contains(placeKey))
                continue;
            wholeSongPlaces.insert(placeKey);
        }
        NoticeFixes fixes = rec.fixes ? rec.fixes(context) : NoticeFixes{};
        // Replaces whatever the record's own closure returned, since the ramp depends on the
        // neighbouring marks and on earlier ramps.
        if (key == ritAccel && rec.ritFactor)
            fixes = ritRampFixes(context, rec.part, tick, *rec.ritFactor);
        const ImportNoticeKind &kind = (key == wordsOnly && firstTempoTick > tick)
                                           ? ImportNoticeKind::wordsOnlyTempoDefault()
                                           : rec.kind;
        addImportNotice(m_state.result, kind, rec.wholeSong ? std::optional<qsizetype>() : track,
                        context.existingNoteID(rec.noteID), tick, text, rec.count, fixes);
    }
}

// Builds a stepwise tempo change over the note onsets from the mark to the ramp's end. Returns no
// fixes when the part has no track or no onset lies in that range.
NoticeFixes MusicXMLNoticeBuilder::ritRampFixes(const NoticeContext &context,
                                                std::optional<int64_t> part, int64_t tick,
                                                double factor)
{
    if (!part || !context.partTrack.contains(*part))
        return {};
    const qsizetype track = context.partTrack.value(*part);
    const int64_t songEnd = context.songEndTick();

    // The ramp ends at the next tempo mark of the part or tempo change.
    auto marks = m_markSongTicks.find(*part);
    // Shifted once per part and kept for later records. Sorting comes after shifting because the
    // binary search below needs ascending song ticks.
    if (marks == m_markSongTicks.end()) {
        QList<int64_t> ticks;
        for (const int64_t raw : m_state.tempoMarkTicks.value(*part))
            ticks.append(context.shiftedTick(raw, part));
        std::sort(ticks.begin(), ticks.end());
        marks = m_markSongTicks.insert(*part, ticks);
    }
    std::optional<int64_t> end;
    // Looks strictly after tick, so the mark that starts this ramp cannot also end it. The tempo
    // map search below does the same, and the earlier of the two wins.
    const auto nextMark = std::upper_bound(marks->cbegin(), marks->cend(), tick);
    if (nextMark != marks->cend())
        end = *nextMark;
    const QList<TempoEvent> &map = context.doc.tempoMap;
    const auto nextTempo = std::upper_bound(
        map.cbegin(), map.cend(), tick, [](int64_t t, const TempoEvent &e) { return t < e.tick; });
    if (nextTempo != map.cend())
        end = std::min(end.value_or(nextTempo->tick), nextTempo->tick);
    const int64_t rampEnd = end.value_or(songEnd);

    const QList<int64_t> onsets = context.onsetsBetween(track, tick, rampEnd);
    // Also protects the division by the onset count and the use of points.last() below.
    if (onsets.isEmpty())
        return {};
    // A ramp that starts exactly where the previous one of the part ended goes on from the tempo
    // reached there, instead of jumping back to the written tempo.
    const auto chained = m_ritChain.constFind(*part);
    const double base = (chained != m_ritChain.constEnd() && chained->end == tick)
                            ? chained->bpm
                            : context.tempoAt(tick);
    QList<TempoPoint> points;
    const double n = static_cast<double>(onsets.size());
    // The first onset already changes and the last reaches the full factor. From 120 with factor
    // 0.8 and four onsets the tempi are 114, 108, 102 and 96, rounded to hundredths.
    for (qsizetype i = 0; i < onsets.size(); ++i) {
        const double step = (factor - 1.0) * static_cast<double>(i + 1) / n + 1.0;
        points.append(TempoPoint{onsets[i], std::round(base * step * 100.0) / 100.0});
    }
    // Stored before the restoring point is appended, so that last() is still the final tempo of
    // the ramp.
    m_ritChain.insert(*part, RitLink{rampEnd, points.last().bpm});
    // From the ramp's end the written tempo applies again.
    if (rampEnd < songEnd)
        points.append(TempoPoint{rampEnd, context.tempoAt(rampEnd)});
    return {{SuggestionAction::setTempos(tick, rampEnd, points)}, {}};
}

// Reports the tracks with lyrics when at least one of them is not the singing track. Muted and
// spoken tracks are left out, and without a singing track nothing is reported.
void MusicXMLNoticeBuilder::addUnsungLyricLineNotices()
{
    MusicDocument &song = m_state.result;
    const std::optional<qsizetype> singing = song.singingTrackIndex(0);
    if (!singing)
        return;
    struct Noted {
        qsizetype index;
        NoteEvent first;
        int64_t count;
    };
    QList<Noted> noted;
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        // Reading through as_const keeps the implicitly shared list from detaching, which the
        // non-const operator could cause.
        const MusicTrack &track = std::as_const(song.tracks)[i];
        if (track.isMuted || track.notes.isEmpty())
            continue;
        const bool spoken =
            std::any_of(track.notes.cbegin(), track.notes.cend(), [&](const NoteEvent &n) {
                return m_state.spokenTrackFirstIDs.contains(n.id);
            });
        if (spoken)
            continue;
        const NoteEvent *first = nullptr;
        int64_t count = 0;
        // Counts notes with a non-blank lyric and finds the earliest by tick without relying on
        // list order; at equal ticks the first in the list stays.
        for (const NoteEvent &note : track.notes) {
            if (note.lyric.trimmed().isEmpty())
                continue;
            ++count;
            if (!first || note.tick < first->tick)
                first = &note;
        }
        if (first)
            noted.append({i, *first, count});
    }
    // True for an empty list as well, so a song without lyrics ends here too.
    if (std::all_of(noted.cbegin(), noted.cend(),
                    [&](const Noted &n) { return n.index == *singing; }))
        return;
    // The other tracks first, then the one that is sung.
    std::stable_partition(noted.begin(), noted.end(),
                          [&](const Noted &n) { return n.index != *singing; });
    for (const Noted &n : std::as_const(noted)) {
        const MusicTrack &track = std::as_const(song.tracks)[n.index];
        // Each notice points at the track's first note with a lyric and offers one button, which
        // selects that track.
        addImportNotice(song, MusicXMLNoticeKinds::unsungLyricLine(), n.index, n.first.id,
                        n.first.tick, track.name, n.count,
                        {{SuggestionAction::selectTrack(track.id)}});
    }
}

} // namespace orvel
