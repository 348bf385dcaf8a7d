/*
 * Turns the fields collected for one note into notes of its voice, tie extensions and findings.
 * finishNote settles the lyric and stores it in the parser state, then a short-lived Finisher
 * computes the timing and takes either the rest and cue path or the sounding path. A sounding note
 * with a tie stop is first offered to the tie rules, and a new note is made when they decline. The
 * state carries the position, pending graces, open ties and the melisma and slur flags from one
 * note to the next, so notes must be finished in score order.
 */
#include "import/musicxml/note_finisher.h"

#include "base/checked_arithmetic.h"
#include "base/record_id.h"
#include "import/musicxml/grace_notes.h"
#include "import/musicxml/lyric_choice.h"
#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/note_marks.h"
#include "lyrics/lyric_analysis.h"
#include "model/ticks.h"

namespace orvel {

namespace {

const QString kFinisherLongVowel = QStringLiteral("\u30FC"); // ー: hold the previous vowel

// NEUTRINO reads at most 8 phonemes on one note.
constexpr int kMaxPhonemesPerNote = 8;

struct NoteTiming {
    int64_t startTick = 0; // S0
    int64_t length = 1;    // D
    // Kept in the file's divisions, unlike the tick fields: run() advances the position with it,
    // so tick rounding does not add up from note to note.
    int64_t endDiv = 0;
};

// What the tie rules decided for a note with a tie stop.
struct TieOutcome {
    bool continued = false; // joined to the tied note (no new note)
    bool madeNew = false;   // a new note was appended by the tie rules themselves
    // Set only when continued or madeNew is true; otherwise the caller makes the note and gets the
    // ID from there.
    QUuid resultID;
    std::optional<QString> forcedLyric; // make a new note with this lyric
    std::optional<QUuid> gapTieStart;   // tied note across a gap, for the finding
};

// Built for a single note. It keeps references to the state and the chosen lyric, so both must
// outlive it.
class Finisher {
  public:
    Finisher(MusicXMLParserState &state, const ChosenLyric &chosen)
        : s(state), chosen(chosen), voice(state.noteVoice)
    {
    }

    void run();

  private:
    NoteTiming timing();
    void finishSounding(const NoteTiming &t);
    void finishRestOrCue(const NoteTiming &t);
    TieOutcome continueTie(QList<NoteEvent> &notes, const NoteTiming &t, int64_t pitch);
    QUuid makeNewNote(QList<NoteEvent> &notes, const NoteTiming &t, int64_t pitch, QString lyric,
                      const std::optional<QUuid> &gapTieStart);
    void recordVerses(const QUuid &noteID);
    NoticeRec record(const ImportNoticeKind &kind, const std::optional<QUuid> &noteID,
                     int64_t rawTick, const QString &text) const;
    // The pitch is the transposed one, so a tie stop finds its partner only in the same part and
    // voice at the same sounding pitch.
    TieKey tieKey(int64_t pitch) const { return TieKey{s.pi, voice, pitch}; }

    MusicXMLParserState &s;
    const ChosenLyric &chosen;
    const int64_t voice;
};

void Finisher::run()
{
    // A grace note takes no time of its own, so it leaves before timing() can reset the chord
    // start and the chord's grace shift.
    if (s.isGrace) {
        GraceNotes::collect(s, chosen);
        return;
    }
    const NoteTiming t = timing();
    if (s.isCue && !s.isRest) {
        const QString text =
            s.noteLyric.isEmpty() ? pitchLabel(NoteFinisher::currentNotePitch(s)) : s.noteLyric;
        s.noticeRecs.append(
            record(ImportNoticeKind::cueNotesDropped(), std::nullopt, t.startTick, text));
        finishRestOrCue(t);
    } else if (s.isRest || s.isCue) {
        finishRestOrCue(t);
    } else {
        finishSounding(t);
    }
    // The other notes of a chord share the first one's time, which has already moved the position;
    // advancing again would push the rest of the measure late.
    if (!s.isChord) {
        s.posDiv = t.endDiv;
        s.measureMaxPosDiv = std::max(s.measureMaxPosDiv, t.endDiv);
    }
}

NoteTiming Finisher::timing()
{
    NoteTiming t;
    // The position already lies past the chord's first note, so later chord notes start from the
    // saved start.
    const int64_t startDiv = s.isChord ? s.chordStartPosDiv : s.posDiv;
    const auto end = checkedAdd(startDiv, s.noteDuration);
    // A sum that overflows goes to the limit on the side of the duration's sign instead of
    // wrapping around.
    t.endDiv = end ? *end
                   : (s.noteDuration > 0 ? MusicXMLParserState::kDivCeiling
                                         : MusicXMLParserState::kDivFloor);
    if (!s.isChord) {
        s.chordStartPosDiv = s.posDiv;
        // makeNewNote sets the shift again if this note gives up time to graces, and the chord
        // notes after it then read it.
        s.chordGraceShift = 0;
    }
    // The rounded end minus the rounded start, so consecutive notes meet.
    t.startTick = s.tickForDiv(startDiv);
    // A note of zero duration still gets 1 tick.
    t.length = std::max<int64_t>(1, saturatingSub(s.tickForDiv(t.endDiv), t.startTick));
    // Keeps chord notes level with a first note that graces have delayed. With a shift of 20, a
    // chord note at 480 lasting 480 starts at 500 and lasts 460, so its end stays at 960.
    if (s.isChord && s.chordGraceShift > 0) {
        t.startTick = saturatingAdd(t.startTick, s.chordGraceShift);
        t.length = std::max<int64_t>(1, t.length - s.chordGraceShift);
    }
    return t;
}

NoticeRec Finisher::record(const ImportNoticeKind &kind, const std::optional<QUuid> &noteID,
                           int64_t rawTick, const QString &text) const
{
    NoticeRec rec;
    rec.kind = kind;
    rec.part = s.pi;
    rec.noteID = noteID;
    rec.rawTick = rawTick;
    rec.text = text;
    return rec;
}

void Finisher::finishRestOrCue(const NoteTiming &t)
{
    // A rest or cue in voice 1 breaks the held syllable. The slur itself stays open unless it
    // stops here, but without the carry flag it no longer fills empty notes with the long vowel.
    if (voice == 1 && !s.isChord) {
        s.melismaOpen = false;
        s.slurCarriesSyllable = false;
        if (s.noteSlurStop)
            s.slurOpen = false;
    }
    // These graces have no sounding note to lean on. Taking them out of the pending list keeps
    // them from attaching to a later note of the voice.
    if (!s.isChord) {
        const QList<PendingGrace> graces = s.pendingGraces.take(voice);
        if (!graces.isEmpty())
            GraceNotes::placeWithoutMainNote(s, voice, graces);
    }
    if (!s.isRest)
        return;
    PartBuffer &part = s.currentPart();
    // Stored before the chord check below, so text on a rest is kept even when the rest is marked
    // as a chord member.
    if (!s.noteLyric.isEmpty())
        part.restLyrics.append(PartBuffer::RestLyric{voice, t.startTick, s.noteLyric});
    if (s.isChord)
        return;
    if (s.noteFermata)
        s.restFermatas.append({s.pi, t.startTick, t.length});
    if (!s.noteBreathMark && !s.noteCaesura)
        return;
    auto found = part.notesByVoice.find(voice);
    if (found == part.notesByVoice.end())
        return;
    QList<NoteEvent> &notes = *found;
    // A breath or caesura on a rest belongs to the singing before it, so it moves back to the
    // nearest listed note that starts earlier than the rest. If there is none, the mark is
    // dropped.
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        if (notes[i].tick < t.startTick) {
            notes[i].hasBreathAfter = true;
            if (s.noteCaesura)
                s.noticeRecs.append(record(ImportNoticeKind::breathConverted(), notes[i].id,
                                           notes[i].tick, notes[i].lyric));
            return;
        }
    }
}

void Finisher::finishSounding(const NoteTiming &t)
{
    PartBuffer &part = s.currentPart();
    // The first sounding note of a voice decides its staff; later notes on another staff do not
    // change it.
    if (!part.staffOfVoice.contains(voice))
        part.staffOfVoice.insert(voice, s.noteStaff);
    const int64_t pitch = NoteFinisher::currentNotePitch(s);
    // The list leaves the part buffer here and returns at the end of the method. An early return
    // in between would lose the voice's notes, and code called meanwhile has to work on this local
    // list.
    QList<NoteEvent> notes = part.notesByVoice.take(voice);
    if (s.isUnpitched) {
        part.unpitchedCount += 1;
        if (!s.noteLyric.isEmpty())
            part.unpitchedLyricCount += 1;
    } else {
        part.pitchedCount += 1;
    }
    s.soundingNoteCount += 1;

    bool madeNew = true;
    QUuid resultID;
    TieOutcome tie;
    if (s.isTieStop)
        tie = continueTie(notes, t, pitch);
    // When the tie rules decline, what they found still counts: the forced lyric replaces the
    // note's own, and the gap's start note goes along for the finding.
    if (s.isTieStop && (tie.continued || tie.madeNew)) {
        madeNew = tie.madeNew;
        resultID = tie.resultID;
    } else {
        resultID =
            makeNewNote(notes, t, pitch, tie.forcedLyric.value_or(s.noteLyric), tie.gapTieStart);
    }

    if (!s.isChord) {
        // The result is the last note or a tied note near the end: search backwards.
        for (qsizetype i = notes.size() - 1; i >= 0; --i) {
            if (notes[i].id != resultID)
                continue;
            // The ID of a split note belongs to its first piece, but the breath comes after its
            // last. With pieces at indexes 4, 5 and 6, the search stops at 4 and the breath goes
            // to 6. An extended tied note takes the breath itself.
            const qsizetype target = madeNew ? notes.size() - 1 : i;
            if (s.noteBreathMark || s.noteCaesura)
                notes[target].hasBreathAfter = true;
            NoteMarks::report(s, resultID, notes[i].tick, notes[i].lyric, pitch, madeNew,
                              chosen.special);
            break;
        }
    }
    // Reported only for a new note, so a tied continuation does not repeat the finding. Chord
    // notes are included, since each has a pitch of its own.
    if (madeNew && s.pitchUnreadable) {
        for (qsizetype i = notes.size() - 1; i >= 0; --i) {
            if (notes[i].id == resultID) {
                s.noticeRecs.append(
                    record(MusicXMLNoticeKinds::unreadablePitch(), resultID, notes[i].tick,
                           *s.pitchUnreadable + QStringLiteral(" \u21D2 ") + pitchLabel(pitch)));
                break;
            }
        }
    }
    // The part buffer may have been reallocated by nothing here, but take a
    // fresh reference anyway: records above never touch parts.
    s.currentPart().notesByVoice.insert(voice, notes);
}

// Decides whether a tie stop lengthens the tied note, becomes a held note after graces, or is left
// to makeNewNote. The early returns leave the tie map and the pending graces untouched, because
// makeNewNote handles both itself.
TieOutcome Finisher::continueTie(QList<NoteEvent> &notes, const NoteTiming &t, int64_t pitch)
{
    TieOutcome out;
    const TieKey key = tieKey(pitch);
    const auto found = s.tieMap.constFind(key);
    // Without an open tie, or with an index past the end of the list, the empty outcome leads to
    // an ordinary new note.
    if (found == s.tieMap.constEnd() || *found >= notes.size())
        return out;
    const qsizetype index = *found;
    const NoteEvent &tied = notes[index];
    const QString a = s.noteLyric.trimmed();
    const QString b = tied.lyric.trimmed();
    // An empty lyric, a long vowel or the same syllable again counts as holding the note; only
    // another syllable breaks the tie.
    const bool lyricDiffers = !a.isEmpty() && a != kFinisherLongVowel && a != b;
    const int64_t tiedEnd = tied.endTick();
    const int64_t gap = saturatingSub(t.startTick, tiedEnd);
    const int64_t resolution = s.ppq();
    // Rounding may leave a few ticks between tied notes. At 480 ticks per quarter a gap of up to
    // 29 passes; below 32 the division would give at most 1, so a gap of 1 tick is allowed there.
    // An overlap is negative and passes too.
    const bool small = resolution >= 32 ? gap < resolution / 16 : gap <= 1;

    if (!small) {
        // If another note of the voice fills the gap, the voice kept sounding, so a note without
        // text holds the vowel. Otherwise the tie crosses silence and is reported.
        if (NoteFinisher::noteBridgesGap(notes, tiedEnd, t.startTick))
            out.forcedLyric = s.noteLyric.isEmpty() ? kFinisherLongVowel : s.noteLyric;
        else
            out.gapTieStart = tied.id;
        return out;
    }
    if (lyricDiffers)
        return out; // the syllable is sung again on a new note

    QList<PendingGrace> graces;
    // Taken only once the tie is sure to hold. On the returns above, the graces must stay pending
    // for makeNewNote.
    if (!s.isChord)
        graces = s.pendingGraces.take(voice);
    QList<PendingGrace> lyricGraces;
    QList<PendingGrace> bareGraces;
    // Graces with text need time of their own before the note, while bare ones are only recorded.
    // A bare chord grace goes into neither list.
    for (const PendingGrace &g : graces) {
        if (!g.lyric.isEmpty())
            lyricGraces.append(g);
        else if (!g.chord)
            bareGraces.append(g);
    }
    if (!bareGraces.isEmpty())
        GraceNotes::recordBareAtTie(s, bareGraces, t.startTick);

    auto extendTied = [&] {
        NoteEvent &q = notes[index];
        const auto grown = checkedAdd(q.duration, t.length);
        q.duration = std::clamp<int64_t>(grown.value_or(tickCeiling), 1, tickCeiling);
        out.continued = true;
        out.resultID = q.id;
        // A tie that goes on keeps its entry for the next stop. Otherwise the entry has to go, or
        // a later note of the same pitch could join this one.
        if (s.isTieStart)
            s.tieMap.insert(key, index);
        else
            s.tieMap.remove(key);
    };
    // Sung graces stand between the two halves of the tie, so the held part becomes a note of its
    // own on the long vowel. If they cannot be placed, the finding says so and the tie is joined
    // as usual.
    if (lyricGraces.isEmpty()) {
        extendTied();
    } else if (!GraceNotes::placeBeforeTick(lyricGraces, notes, t.startTick, s.noteVelocity)) {
        s.noticeRecs.append(GraceNotes::notPlacedRecord(s, std::nullopt, t.startTick, lyricGraces));
        extendTied();
    } else {
        NoteEvent held(t.startTick, t.length, pitch, s.noteVelocity, kFinisherLongVowel);
        notes.append(held);
        out.madeNew = true;
        out.resultID = held.id;
        if (s.isTieStart)
            s.tieMap.insert(key, notes.size() - 1);
        else
            s.tieMap.remove(key);
    }
    // makeNewNote does this bookkeeping for new notes, so a kept tie needs it here. Stop comes
    // before start, so that a note ending one slur and beginning the next leaves the slur open.
    if (voice == 1 && !s.isChord) {
        if (s.noteExtendType == u"stop")
            s.melismaOpen = false;
        if (s.noteSlurStop) {
            s.slurOpen = false;
            s.slurCarriesSyllable = false;
        }
        if (s.noteSlurStart)
            s.slurOpen = true;
    }
    return out;
}

// Settles the lyric, deals out syllables and graces, appends one note or several, then updates the
// tie map and the findings. The returned ID is made early because findings refer to it before the
// note exists, and it ends up on the first piece.
QUuid Finisher::makeNewNote(QList<NoteEvent> &notes, const NoteTiming &t, int64_t pitch,
                            QString lyric, const std::optional<QUuid> &gapTieStart)
{
    // Melisma and slur carry the syllable in voice 1 only.
    bool slurMelisma = false;
    if (voice == 1 && !s.isChord) {
        // An extender or open melisma comes before the slur, and only the slur case is reported,
        // since there the held vowel is inferred from the slur alone.
        if (s.noteLyric.isEmpty()) {
            if (s.noteExtendType || s.melismaOpen) {
                lyric = kFinisherLongVowel;
            } else if (s.slurOpen && s.slurCarriesSyllable) {
                lyric = kFinisherLongVowel;
                slurMelisma = true;
            }
            // The melisma ends at its stop mark, though that note still holds the vowel, or at a
            // note that holds nothing.
            if (lyric != kFinisherLongVowel || s.noteExtendType == u"stop")
                s.melismaOpen = false;
        } else {
            s.melismaOpen = (s.noteExtendType == u"start" || s.noteExtendType == u"continue") &&
                            s.noteLyric != kFinisherLongVowel;
        }
        // Handled after the lyric, so the last note under a slur still holds the syllable.
        if (s.noteSlurStop) {
            s.slurOpen = false;
            s.slurCarriesSyllable = false;
        }
        if (s.noteSlurStart) {
            s.slurOpen = true;
            // Looks at the settled lyric, so a long vowel also counts as something to carry, while
            // a slur starting on an empty note carries nothing.
            s.slurCarriesSyllable = !lyric.isEmpty();
        }
    }

    const QUuid id = RecordID::make();
    QList<PendingGrace> graces;
    if (!s.isChord)
        graces = s.pendingGraces.take(voice);
    QList<qsizetype> bareIndices;
    for (qsizetype i = 0; i < graces.size(); ++i) {
        if (graces[i].lyric.isEmpty() && !graces[i].chord)
            bareIndices.append(i);
    }

    std::optional<QStringList> split;
    QSet<qsizetype> used;
    // The lyric no longer equals the note's text once a long vowel has replaced it, and then there
    // are no syllables to deal out.
    if (!s.isChord && chosen.syllables.size() >= 2 && lyric == s.noteLyric) {
        const QStringList &syl = chosen.syllables;
        const int phonemes = LyricAnalysis::phonemeCount(s.noteLyric);
        const bool tooMany = phonemes > kMaxPhonemesPerNote;
        const QString dotted = syl.join(QStringLiteral("\u30FB"));
        // The number of leading syllables the bare graces can take, leaving at least one for the
        // main note: three syllables give 2 with five graces and 1 with a single grace.
        const qsizetype k = std::min(syl.size() - 1, bareIndices.size());
        // Without graces to use, a lyric too long for one note is split at once. A shorter one
        // stays whole: an elision gets a finding with a split as its fix, and two lyric lines are
        // noted for restoring.
        if (!chosen.twoLines || k < 1) {
            if (tooMany) {
                s.noticeRecs.append(
                    record(MusicXMLNoticeKinds::syllablesSplit(), id, t.startTick, dotted));
                split = syl;
            } else if (!chosen.twoLines) {
                NoticeRec rec = record(ImportNoticeKind::elision(), id, t.startTick,
                                       syl.join(QStringLiteral("\u203F")));
                rec.fixes = MusicXMLFixBuilders::elisionSplit(id, syl);
                s.noticeRecs.append(rec);
            } else {
                s.twoLyricRestores.append({id, dotted, std::nullopt});
            }
        } else {
            for (qsizetype j = 0; j < k; ++j)
                used.insert(bareIndices[j]);
            const QString rest = syl.mid(k).join(QString());
            // Too many phonemes force the change now: the graces receive the leading syllables,
            // and the remainder is split as well if it is still too long. Otherwise the same
            // distribution is only stored, on copies of the graces, and the song keeps the joined
            // lyric.
            if (tooMany) {
                for (qsizetype j = 0; j < k; ++j)
                    graces[bareIndices[j]].lyric = syl[j];
                lyric = rest;
                s.noticeRecs.append(
                    record(MusicXMLNoticeKinds::syllablesSplit(), id, t.startTick, dotted));
                if (LyricAnalysis::phonemeCount(rest) > kMaxPhonemesPerNote)
                    split = syl.mid(k);
            } else {
                GraceRestore restore{id, {}, rest};
                for (qsizetype j = 0; j < k; ++j) {
                    PendingGrace g = graces[bareIndices[j]];
                    g.lyric = syl[j];
                    restore.graces.append(g);
                }
                s.twoLyricRestores.append({id, dotted, restore});
            }
        }
    }

    int64_t start = t.startTick;
    int64_t length = t.length;
    QList<PendingGrace> lyricGraces;
    // Has to come after the syllables are dealt out, so that graces given text just above are
    // placed as well.
    for (const PendingGrace &g : graces) {
        if (!g.lyric.isEmpty())
            lyricGraces.append(g);
    }
    if (!lyricGraces.isEmpty()) {
        const GraceNotes::Placement placement = GraceNotes::placeBeforeMainNote(
            lyricGraces, notes, t.startTick, t.length, s.noteVelocity);
        if (placement.placed) {
            start = placement.mainTick;
            length = placement.mainDuration;
        } else {
            s.noticeRecs.append(GraceNotes::notPlacedRecord(s, id, t.startTick, lyricGraces));
        }
        // Stays 0 when placement failed, since the start is then unchanged.
        s.chordGraceShift = start - t.startTick;
    }
    QList<PendingGrace> remainingBare;
    // Graces that took a syllable, or are set aside to take one in the stored distribution, are
    // not reported as bare.
    for (const qsizetype i : bareIndices) {
        if (!used.contains(i) && graces[i].lyric.isEmpty())
            remainingBare.append(graces[i]);
    }
    if (!remainingBare.isEmpty())
        GraceNotes::recordBareAtMainNote(s, remainingBare, id, start, lyric.trimmed(),
                                         split.has_value());

    const qsizetype count = split ? split->size() : 0;
    // Each piece needs at least 1 tick, so three syllables in 2 ticks stay joined on one note.
    if (!split || length < count) {
        notes.append(NoteEvent(id, start, length, pitch, s.noteVelocity,
                               split ? split->join(QString()) : lyric));
    } else {
        // Equal shares with the remainder last: three syllables in 100 ticks get 33, 33 and 34,
        // starting at offsets 0, 33 and 66.
        const QList<int64_t> parts = NoteFinisher::splitTicks(QList<int64_t>(count, 1), length);
        int64_t at = start;
        for (qsizetype j = 0; j < count; ++j) {
            // The first piece keeps the ID that the findings above already name; the others get
            // their own.
            notes.append(j == 0 ? NoteEvent(id, at, parts[j], pitch, s.noteVelocity, (*split)[j])
                                : NoteEvent(at, parts[j], pitch, s.noteVelocity, (*split)[j]));
            at = saturatingAdd(at, parts[j]);
        }
    }

    const TieKey key = tieKey(pitch);
    // The index is that of the last piece, so a tie that continues lengthens the final syllable
    // and not the first.
    if (s.isTieStart)
        s.tieMap.insert(key, notes.size() - 1);
    else if (s.isTieStop)
        s.tieMap.remove(key);

    if (slurMelisma)
        s.noticeRecs.append(
            record(MusicXMLNoticeKinds::slurMelisma(), id, start, pitchLabel(pitch)));
    if (gapTieStart && !s.isChord) {
        QString startLyric;
        QString ownLyric;
        for (const NoteEvent &n : notes) {
            if (n.id == *gapTieStart)
                startLyric = n.lyric.trimmed();
            if (n.id == id)
                ownLyric = n.lyric.trimmed();
        }
        NoticeRec rec = record(MusicXMLNoticeKinds::tieAcrossGap(), id, start,
                               startLyric.isEmpty() ? pitchLabel(pitch) : startLyric);
        // Singing the syllable again is suggested only if the tied note had a real one and this
        // note is still empty after the slur and melisma rules.
        const bool sing = !startLyric.isEmpty() && startLyric != kFinisherLongVowel && ownLyric.isEmpty();
        rec.fixes = MusicXMLFixBuilders::tieGap(sing, id, startLyric);
        s.noticeRecs.append(rec);
    }
    if (!s.isChord)
        recordVerses(id);
    return id;
}

void Finisher::recordVerses(const QUuid &noteID)
{
    // The last key is remembered so that a run of notes on the same verse skips the set insertion.
    // A change of part or verse records it again.
    if (chosen.key && !s.noteLyric.isEmpty() &&
        (!s.lastUsedVerseKey || s.lastUsedVerseKey->first != s.pi ||
         s.lastUsedVerseKey->second != *chosen.key)) {
        s.usedVerseKeys[s.pi].insert(*chosen.key);
        s.lastUsedVerseKey = std::pair(s.pi, *chosen.key);
    }
    // Text of the verses not being sung is kept with this note's ID; lines whose texts are all
    // empty are passed over.
    for (const LyricLine &line : s.noteLyrics) {
        if (chosen.key && line.key == *chosen.key)
            continue;
        const bool anyText = std::any_of(line.texts.cbegin(), line.texts.cend(),
                                         [](const QString &text) { return !text.isEmpty(); });
        if (!anyText)
            continue;
        QStringList syllables = LyricChoice::syllables(line);
        syllables.removeAll(QString());
        s.otherVerseLines[s.pi].append({noteID, line.key, syllables.join(QString())});
    }
}

} // namespace

void NoteFinisher::finishNote(MusicXMLParserState &state)
{
    // Must come first, because the Finisher reads and writes the current part.
    state.ensurePart();
    const ChosenLyric chosen = LyricChoice::choose(
        state.noteLyrics, state.currentPass, state.lyricKeysByPartOrdinal.value(state.partOrdinal));
    // The Finisher reads text and extender from the state, so the choice has to be written back
    // before it runs.
    state.noteLyric = chosen.text;
    state.noteExtendType = chosen.extend;
    Finisher(state, chosen).run();
}

int64_t NoteFinisher::currentNotePitch(const MusicXMLParserState &state)
{
    const int64_t written = midiPitch(state.pitchStep, state.pitchOctave, state.pitchAlter);
    // Clamping comes after the transposition: a written 126 moved up by 3 gives 127.
    return std::clamp<int64_t>(written + state.transposeSemitones, 0, 127);
}

bool NoteFinisher::noteBridgesGap(const QList<NoteEvent> &notes, int64_t from, int64_t to)
{
    return std::any_of(notes.cbegin(), notes.cend(), [&](const NoteEvent &n) {
        // For a gap from 480 to 960, a note from 480 to 960 bridges it, but one from 500 to 900
        // does not.
        return n.tick >= from && n.tick < to && n.endTick() >= to;
    });
}

// Weights 1 and 3 split 100 into 25 and 75. Negative weights count as 0. The minimum of 1 tick can
// push the sum above the total, as with three equal weights for 2 ticks, so makeNewNote checks the
// length first.
QList<int64_t> NoteFinisher::splitTicks(const QList<int64_t> &weights, int64_t total)
{
    QList<int64_t> parts;
    if (weights.isEmpty())
        return parts;
    int64_t weightSum = 0;
    for (const int64_t w : weights)
        weightSum = saturatingAdd(weightSum, std::max<int64_t>(w, 0));
    int64_t used = 0;
    for (qsizetype i = 0; i + 1 < weights.size(); ++i) {
        const double share = weightSum > 0
                                 ? static_cast<double>(total) *
                                       static_cast<double>(std::max<int64_t>(weights[i], 0)) /
                                       static_cast<double>(weightSum)
                                 : 0.0;
        const int64_t part = std::max<int64_t>(1, clampDoubleToInt64(share, 0, total, 0));
        parts.append(part);
        used = saturatingAdd(used, part);
    }
    parts.append(std::max<int64_t>(1, saturatingSub(total, used)));
    return parts;
}

} // namespace orvel
