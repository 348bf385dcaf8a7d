/*
 * Gives grace notes, which have no length of their own in the score, real ticks taken from their
 * neighbours. collect queues them by voice in the parser state until the caller knows what
 * follows. They then go before or onto a main note, or, when none follows, before the tick where
 * they stood. Graces that cannot be placed or have no lyric to sing become records, from which
 * notices and fixes can be built later. A placement either adds all the graces it was given or
 * leaves the note list as it was.
 */
#include "import/musicxml/grace_notes.h"

#include "base/checked_arithmetic.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/note_finisher.h"
#include "import/musicxml/notice_context.h"
#include "model/ticks.h"

#include <cmath>
#include <limits>

namespace orvel {

namespace {

const QString kGraceLongVowel = QStringLiteral("\u30FC"); // ー: hold the previous vowel

// The last note (highest index) that starts before the tick.
const NoteEvent *lastNoteBefore(const QList<NoteEvent> &notes, int64_t tick)
{
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        if (notes[i].tick < tick)
            return &notes[i];
    }
    return nullptr;
}

// A grace's time when it is to end at `target`: a share of the note before
// when it asks for one and that note reaches the target, else its written
// length.
int64_t shareBefore(const PendingGrace &grace, const NoteEvent *prev, int64_t target)
{
    // A steal of 25 percent from a previous note of 480 ticks gives 120. The finite check comes
    // first because clamping does not remove a NaN.
    if (grace.stealPrev && std::isfinite(*grace.stealPrev) && prev && prev->endTick() >= target) {
        const double percent = std::clamp(*grace.stealPrev, 0.0, 100.0);
        return roundedToInt64(percent * static_cast<double>(prev->duration) / 100.0);
    }
    return grace.nominal;
}

int64_t sum(const QList<int64_t> &values)
{
    int64_t total = 0;
    for (const int64_t v : values)
        total = saturatingAdd(total, v);
    return total;
}

// The previous note keeps at least half its length.
int64_t halfwayLimit(const NoteEvent &prev)
{
    // A note at 960 with length 480 gives 1200. A length below 2 cannot be halved, so the limit is
    // then one tick after the start.
    return saturatingAdd(prev.tick, prev.duration < 2 ? 1 : prev.duration / 2);
}

void shortenNotesReaching(QList<NoteEvent> &notes, int64_t at)
{
    // Goes through the whole list, as more than one note may sound across this tick. Notes that
    // start at the tick or later keep their length.
    for (NoteEvent &note : notes) {
        if (note.tick < at && note.endTick() > at)
            note.duration = std::max<int64_t>(1, at - note.tick);
    }
}

void placeInSpan(const QList<PendingGrace> &graces, const QList<int64_t> &shares, int64_t take,
                 int64_t start, QList<NoteEvent> &notes, int64_t velocity)
{
    // parts is read with the index of the graces, so shares must hold one entry for each grace.
    // The notes are laid end to end from start.
    const QList<int64_t> parts = NoteFinisher::splitTicks(shares, take);
    int64_t at = start;
    for (qsizetype j = 0; j < graces.size(); ++j) {
        notes.append(NoteEvent(at, parts[j], graces[j].pitch, velocity, graces[j].lyric));
        at = saturatingAdd(at, parts[j]);
    }
}

// Each grace needs at least one tick.
bool enoughFor(int64_t take, const QList<PendingGrace> &graces)
{
    return take >= graces.size();
}

} // namespace

void GraceNotes::collect(MusicXMLParserState &s, const ChosenLyric &)
{
    if (s.isRest || s.isCue)
        return;
    // The lookup creates an empty list for a new voice. That is why a chord member with no grace
    // before it removes the entry again.
    QList<PendingGrace> &pending = s.pendingGraces[s.noteVoice];
    if (s.isChord) {
        // A chord of grace notes is sung as its first note.
        if (!pending.isEmpty())
            pending.last().chord = true;
        else
            s.pendingGraces.remove(s.noteVoice);
        return;
    }
    PendingGrace grace;
    grace.pitch = NoteFinisher::currentNotePitch(s);
    grace.lyric = s.noteLyric;
    grace.slash = s.graceSlash;
    grace.stealPrev = s.graceStealPrev;
    grace.stealFollow = s.graceStealFollow;
    if (s.graceMakeTime)
        grace.makeTimeTicks = makeTimeTicks(s, *s.graceMakeTime);
    // Never longer than a quarter note, whatever type it is written as.
    const double quarters = beatUnitQuarters(s.noteTypeName).value_or(0.25);
    // With 480 ticks per quarter, a type worth 0.5 quarters gives 240 and one worth 2 is cut to
    // 480. An unknown type counts as 0.25 quarters, here 120.
    grace.nominal = std::min<int64_t>(
        std::max<int64_t>(roundedToInt64(quarters * static_cast<double>(s.ppq())), 1), s.ppq());
    grace.at = s.tickForDiv(s.posDiv);
    pending.append(grace);
}

std::optional<int64_t> GraceNotes::makeTimeTicks(const MusicXMLParserState &s, double makeTime)
{
    if (!std::isfinite(makeTime) || makeTime <= 0)
        return std::nullopt;
    // The cap applies before rounding, so a huge value cannot leave the integer range.
    const double scaled = std::min(makeTime * static_cast<double>(s.unitScale), 1'000'000'000.0);
    const int64_t divs = roundedToInt64(scaled);
    const int64_t end = std::clamp(saturatingAdd(s.posDiv, divs), MusicXMLParserState::kDivFloor,
                                   MusicXMLParserState::kDivCeiling);
    // Takes the difference of two converted positions, so the length matches the ticks at this
    // place in the song. If the clamp leaves no distance, the result is still 1.
    return std::max<int64_t>(1, saturatingSub(s.tickForDiv(end), s.tickForDiv(s.posDiv)));
}

// Returns the tick and length the main note must now have, and whether the graces were placed. The
// main note itself is left for the caller to add.
GraceNotes::Placement GraceNotes::placeBeforeMainNote(const QList<PendingGrace> &graces,
                                                      QList<NoteEvent> &notes, int64_t mainTick,
                                                      int64_t mainDuration, int64_t velocity)
{
    if (graces.isEmpty())
        return {mainTick, mainDuration, true};
    const PendingGrace &first = graces.first();
    // The first grace decides for the whole group. A slash means before the beat unless the grace
    // also asks for time from the following note or for made time.
    const bool beforeTheBeat =
        first.stealPrev.has_value() ||
        (first.slash && !first.stealFollow.has_value() && !first.makeTimeTicks.has_value());
    if (beforeTheBeat) {
        // prev points into notes, so it must not be used after placeInSpan has appended to that
        // list.
        const NoteEvent *prev = lastNoteBefore(notes, mainTick);
        QList<int64_t> shares;
        for (const PendingGrace &g : graces)
            shares.append(shareBefore(g, prev, mainTick));
        // For a previous note at 0-480, a main note at 480 and two graces of 120, the limit is 240
        // and take is 240. The graces start at 240 and the previous note is cut to 240. With no
        // previous note they may reach back to tick 0.
        const int64_t limit = prev ? halfwayLimit(*prev) : 0;
        const int64_t take =
            std::min(std::max<int64_t>(0, saturatingSub(mainTick, limit)), sum(shares));
        // If there is too little room before the beat, nothing has been changed yet and the
        // on-beat placement below is tried with new shares.
        if (enoughFor(take, graces)) {
            const int64_t start = mainTick - take;
            shortenNotesReaching(notes, start);
            placeInSpan(graces, shares, take, start, notes, velocity);
            return {mainTick, mainDuration, true};
        }
    }
    // On the beat: the main note keeps at least half its length.
    QList<int64_t> shares;
    for (const PendingGrace &g : graces) {
        if (g.stealFollow && std::isfinite(*g.stealFollow)) {
            const double percent = std::clamp(*g.stealFollow, 0.0, 100.0);
            shares.append(roundedToInt64(percent * static_cast<double>(mainDuration) / 100.0));
        } else {
            shares.append(g.makeTimeTicks.value_or(g.nominal));
        }
    }
    // A main note at 960 with length 480 and two graces of 240 gives take 240, so the main note
    // moves to 1200 with length 240. A main note of 3 ticks yields only 1, too few for two graces,
    // and stays as it was.
    const int64_t take = std::min(mainDuration / 2, sum(shares));
    if (!enoughFor(take, graces))
        return {mainTick, mainDuration, false};
    placeInSpan(graces, shares, take, mainTick, notes, velocity);
    return {saturatingAdd(mainTick, take), mainDuration - take, true};
}

bool GraceNotes::placeBeforeTick(const QList<PendingGrace> &graces, QList<NoteEvent> &notes,
                                 int64_t tick, int64_t velocity)
{
    if (graces.isEmpty())
        return true;
    const NoteEvent *prev = lastNoteBefore(notes, tick);
    QList<int64_t> shares;
    for (const PendingGrace &g : graces)
        shares.append(shareBefore(g, prev, tick));
    int64_t limit = 0;
    // A gap before the tick is used first, leaving the previous note whole: if it ends at 480 and
    // the tick is 960, up to 480 ticks are free. Only a note that reaches the tick gives up as
    // much as half its length.
    if (prev)
        limit = prev->endTick() < tick ? prev->endTick() : halfwayLimit(*prev);
    const int64_t take = std::min(std::max<int64_t>(0, saturatingSub(tick, limit)), sum(shares));
    if (!enoughFor(take, graces))
        return false;
    const int64_t start = tick - take;
    shortenNotesReaching(notes, start);
    placeInSpan(graces, shares, take, start, notes, velocity);
    return true;
}

void GraceNotes::placeWithoutMainNote(MusicXMLParserState &s, int64_t voice,
                                      const QList<PendingGrace> &graces)
{
    if (graces.isEmpty())
        return;
    PartBuffer &part = s.currentPart();
    // Must be read before take removes the voice from the map.
    const bool hadVoice = part.notesByVoice.contains(voice);
    QList<NoteEvent> notes = part.notesByVoice.take(voice);
    const int64_t at = graces.first().at;
    std::optional<QUuid> prevID;
    // Looked up before any grace is added, so the ID names a note that was there already and not a
    // new grace. After a rest no note reaches this tick and the ID stays empty.
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        if (notes[i].tick < at && notes[i].endTick() >= at) {
            prevID = notes[i].id;
            break;
        }
    }
    QList<PendingGrace> lyricGraces;
    QList<PendingGrace> bare;
    // Only graces with a lyric are placed. Those without are recorded for a restore, except
    // chords, of which only the first pitch was kept.
    for (const PendingGrace &g : graces) {
        if (!g.lyric.isEmpty())
            lyricGraces.append(g);
        else if (!g.chord)
            bare.append(g);
    }
    if (!lyricGraces.isEmpty() && !placeBeforeTick(lyricGraces, notes, at, s.noteVelocity))
        s.noticeRecs.append(notPlacedRecord(s, prevID, at, lyricGraces));
    if (!bare.isEmpty()) {
        s.bareGraceRestores.append({s.pi, prevID, at, pitchLabels(bare), std::nullopt});
        if (prevID)
            s.bareAfterRestores.append({*prevID, s.pi, at, bare});
    }
    // A voice that only ever held graces gets no (empty) note list.
    if (hadVoice || !notes.isEmpty())
        s.currentPart().notesByVoice.insert(voice, notes);
}

void GraceNotes::recordBareAtTie(MusicXMLParserState &s, const QList<PendingGrace> &bare,
                                 int64_t tick)
{
    s.bareGraceRestores.append({s.pi, std::nullopt, tick, pitchLabels(bare), std::nullopt});
}

void GraceNotes::recordBareAtMainNote(MusicXMLParserState &s, const QList<PendingGrace> &bare,
                                      const QUuid &mainID, int64_t mainTick,
                                      const QString &mainLyric, bool mainSplit)
{
    // No restore is offered when the main note has no syllable to hand over or was split. The
    // record itself is still added.
    std::optional<GraceRestore> restore;
    if (!mainLyric.isEmpty() && !mainSplit) {
        // Put back, the graces sing the syllable and the main note holds it.
        GraceRestore r{mainID, bare, kGraceLongVowel};
        // For the syllable "ka" and three graces the lyrics become ka, ー, ー.
        for (qsizetype i = 0; i < r.graces.size(); ++i)
            r.graces[i].lyric = i == 0 ? mainLyric : kGraceLongVowel;
        restore = r;
    }
    s.bareGraceRestores.append({s.pi, mainID, mainTick, pitchLabels(bare), restore});
}

NoticeRec GraceNotes::notPlacedRecord(const MusicXMLParserState &s,
                                      const std::optional<QUuid> &noteID, int64_t rawTick,
                                      const QList<PendingGrace> &lyricGraces)
{
    QStringList lyrics;
    for (const PendingGrace &g : lyricGraces)
        lyrics.append(g.lyric);
    NoticeRec rec;
    rec.kind = MusicXMLNoticeKinds::graceNotPlaced();
    rec.part = s.pi;
    rec.noteID = noteID;
    rec.rawTick = rawTick;
    rec.text = lyrics.join(QStringLiteral("\u30FB"));
    rec.fixes = notPlacedFix(s.pi, lyricGraces, rawTick);
    return rec;
}

NoticeFixBuilder GraceNotes::notPlacedFix(int64_t part, const QList<PendingGrace> &graces,
                                          int64_t rawTick)
{
    // Everything is captured by value, because the builder runs later, when the parser's lists may
    // be gone.
    return [part, graces, rawTick](const NoticeContext &context) -> NoticeFixes {
        const auto track = context.partTrack.constFind(part);
        if (track == context.partTrack.constEnd() || *track < 0 ||
            *track >= context.doc.tracks.size() || graces.isEmpty())
            return {{}, {}};
        // rawTick is counted without the part's pickup shift, while the document's notes include
        // it.
        const int64_t t = context.shiftedTick(rawTick, part);
        QList<int64_t> lengths;
        for (const PendingGrace &g : graces)
            lengths.append(std::max<int64_t>(1, g.nominal));
        const int64_t total = sum(lengths);
        const auto [prevEnd, next] = context.neighboursOf(*track, t);
        const int64_t nextStart = next.value_or(std::numeric_limits<int64_t>::max());
        // The space before the tick is preferred, then the space after it. For a total of 240 at
        // tick 960, a previous end of 720 gives start 720; with a previous end of 800 and the next
        // note at 1200, the start is 960. A note sounding across the tick, or too little room on
        // both sides, means no fix.
        std::optional<int64_t> start;
        if (prevEnd > t)
            start.reset();
        else if (t - prevEnd >= total)
            start = t - total;
        else if (saturatingSub(nextStart, t) >= total)
            start = t;
        if (!start)
            return {{}, {}};
        QList<NoteSpec> specs;
        int64_t at = *start;
        for (qsizetype i = 0; i < graces.size(); ++i) {
            specs.append(NoteSpec{at, lengths[i], graces[i].pitch, graces[i].lyric});
            at = saturatingAdd(at, lengths[i]);
        }
        return {{SuggestionAction::addNotes(*track, specs)}, {}};
    };
}

void GraceNotes::flushPending(MusicXMLParserState &state)
{
    if (state.pi < 0 || state.pendingGraces.isEmpty())
        return;
    // Emptying the queue before placing means a second flush finds nothing to place again.
    const auto pending = std::exchange(state.pendingGraces, {});
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        if (!it.value().isEmpty())
            placeWithoutMainNote(state, it.key(), it.value());
    }
}

QString GraceNotes::pitchLabels(const QList<PendingGrace> &graces)
{
    QStringList labels;
    for (const PendingGrace &g : graces)
        labels.append(pitchLabel(g.pitch));
    return labels.join(u' ');
}

} // namespace orvel
