/*
 * Turns places collected in the parser state, such as fermatas, graces without a lyric and unsung
 * verses, into notices with ready-made fixes, and appends them to noticeRecs. The steps run one
 * after another from append, and all but the bar check take the context for notes, tempos or song
 * ticks. Where a group shares one repair, the whole of it sits on the group's first place, so it
 * is not offered again at the others. Repairs that insert time are listed from the end of the song
 * to its start.
 */
#include "import/musicxml/derived_notice_records.h"

#include "base/app_language.h"
#include "import/musicxml/document_assembler.h"
#include "import/musicxml/grace_restore_fixes.h"
#include "import/musicxml/musicxml_fix_builders.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_parser_state.h"
#include "import/musicxml/notice_context.h"
#include "model/ticks.h"

#include <QMap>
#include <limits>

namespace orvel {

namespace {

const QString kDerivedLongVowel = QStringLiteral("\u30FC");

NoticeRec derived(const ImportNoticeKind &kind, std::optional<int64_t> part,
                  std::optional<QUuid> noteID, int64_t rawTick, std::optional<QString> text,
                  NoticeFixBuilder fixes)
{
    NoticeRec rec;
    rec.kind = kind;
    rec.part = part;
    rec.noteID = noteID;
    rec.rawTick = rawTick;
    rec.text = std::move(text);
    rec.fixes = std::move(fixes);
    return rec;
}

// A fix that repairs every place of a group at once sits on the first
// place; the others offer the same buttons doing nothing.
NoticeFixBuilder firstPlaceOnly(qsizetype index, const NoticeFixes &fixes)
{
    if (index == 0)
        return MusicXMLFixBuilders::fixed(fixes);
    // As many empty choices as the real list has, so a choice keeps its position at each place.
    return MusicXMLFixBuilders::fixed(NoticeFixes(fixes.size()));
}

void fermataNotes(MusicXMLParserState &s, const NoticeContext &context)
{
    QList<NoteEvent> notes;
    QHash<QUuid, int64_t> partOf;
    for (const auto &entry : std::as_const(s.noteFermatas)) {
        const auto note = context.noteByID.constFind(entry.id);
        if (note == context.noteByID.constEnd())
            continue;
        notes.append(**note);
        if (!partOf.contains(entry.id))
            partOf.insert(entry.id, entry.part);
    }
    DocumentAssembler::sortNotesByTick(notes);
    QSet<QUuid> seen;
    // If a note is listed twice, only its first entry stays; otherwise its length would be added
    // twice.
    notes.removeIf([&](const NoteEvent &n) {
        if (seen.contains(n.id))
            return true;
        seen.insert(n.id);
        return false;
    });
    if (notes.isEmpty())
        return;
    // Each note gets its own length again after it, the latest first so
    // earlier insertions do not move later notes.
    QList<SuggestionAction> longerAll;
    for (qsizetype i = notes.size() - 1; i >= 0; --i) {
        const NoteEvent &n = notes[i];
        // Lengths above half the ceiling go straight to it, so the doubling cannot overflow.
        const int64_t doubled = std::clamp<int64_t>(
            n.duration > tickCeiling / 2 ? tickCeiling : n.duration * 2, 1, tickCeiling);
        // For notes of 480 ticks at 0 and 480, time is first inserted at 960 and the second note
        // grows to 960 ticks; then time goes in at 480 and the first note grows. In the other
        // order the second note would have moved, and the tick and end computed here for it would
        // be out of date.
        longerAll.append(SuggestionAction::sequence(
            {SuggestionAction::insertTime(n.endTick(), n.duration),
             SuggestionAction::setTiming({NoteTimingEdit{n.id, n.tick, doubled}})}));
    }
    for (qsizetype k = 0; k < notes.size(); ++k) {
        const NoteEvent &n = notes[k];
        const int64_t end = n.endTick();
        // This choice is local to each note: a tempo of 120 becomes 60 from the note's start and
        // returns at its end to the tempo that holds there.
        const QList<SuggestionAction> halve = {
            SuggestionAction::setTempos(n.tick, end,
                                        {TempoPoint{n.tick, context.tempoAt(n.tick) * 0.5},
                                         TempoPoint{end, context.tempoAt(end)}})};
        // The second choice lengthens every note of the group, so it sits on the first place. The
        // third, an empty list, changes nothing.
        const QList<SuggestionAction> longer =
            k == 0 ? QList<SuggestionAction>{SuggestionAction::sequence(longerAll)}
                   : QList<SuggestionAction>{};
        s.noticeRecs.append(derived(ImportNoticeKind::fermata(), partOf.value(n.id), n.id, n.tick,
                                    n.lyric, MusicXMLFixBuilders::fixed({halve, longer, {}})));
    }
}

void fermataRests(MusicXMLParserState &s, const NoticeContext &context)
{
    // Each rest has two positions: rawTick goes into the notice, while songTick decides the order
    // and where time is inserted.
    struct Rest {
        int64_t part;
        int64_t rawTick;
        int64_t songTick;
        int64_t dur;
    };
    QList<Rest> rests;
    for (const auto &entry : std::as_const(s.restFermatas))
        rests.append(
            {entry.part, entry.rawTick, context.shiftedTick(entry.rawTick, entry.part), entry.dur});
    std::stable_sort(rests.begin(), rests.end(),
                     [](const Rest &a, const Rest &b) { return a.songTick < b.songTick; });
    QList<SuggestionAction> doubleAll;
    // Latest first again: rests of 480 ticks at 480 and 1920 insert time at 2400 and then at 960,
    // so the first insertion leaves the other position valid.
    for (qsizetype i = rests.size() - 1; i >= 0; --i)
        doubleAll.append(SuggestionAction::insertTime(
            std::min(rests[i].songTick + rests[i].dur, tickCeiling), rests[i].dur));
    for (qsizetype k = 0; k < rests.size(); ++k) {
        s.noticeRecs.append(derived(
            ImportNoticeKind::fermataOnRest(), rests[k].part, std::nullopt, rests[k].rawTick,
            std::nullopt, firstPlaceOnly(k, {{SuggestionAction::sequence(doubleAll)}, {}})));
    }
}

void twoLyricNotes(MusicXMLParserState &s, const NoticeContext &context)
{
    if (s.twoLyricRestores.isEmpty())
        return;
    QList<GraceRestore> restores;
    // Entries without a restore add nothing to the shared fix but are still reported below.
    for (const auto &entry : std::as_const(s.twoLyricRestores)) {
        if (entry.restore)
            restores.append(*entry.restore);
    }
    const QList<SuggestionAction> fix = GraceRestoreFixes::graceRestoreFixes(restores, context);
    for (qsizetype k = 0; k < s.twoLyricRestores.size(); ++k) {
        const auto &entry = s.twoLyricRestores[k];
        s.noticeRecs.append(derived(ImportNoticeKind::twoLyricsOnOneNote(), std::nullopt,
                                    entry.noteID, 0, entry.text, firstPlaceOnly(k, {fix, {}})));
    }
}

void gracesWithoutLyric(MusicXMLParserState &s, const NoticeContext &context)
{
    if (s.bareGraceRestores.isEmpty())
        return;
    QList<GraceRestore> restores;
    QSet<QUuid> excluded;
    for (const auto &entry : std::as_const(s.bareGraceRestores)) {
        if (entry.restore) {
            restores.append(*entry.restore);
            // The main notes restored by the first fix are handed to the trailing graces' fix as
            // excluded.
            excluded.insert(entry.restore->mainID);
        }
    }
    QList<SuggestionAction> fix = GraceRestoreFixes::graceRestoreFixes(restores, context);
    fix += GraceRestoreFixes::trailingGraceFixes(s.bareAfterRestores, context, excluded);

    auto entries = s.bareGraceRestores;
    // The place in the song: the note's own tick when the note is known, otherwise the shifted raw
    // tick. The sort by it decides which entry comes first and so carries the fix.
    auto effectiveTick = [&](const MusicXMLParserState::BareGraceRestore &e) {
        if (e.noteID) {
            const auto note = context.noteByID.constFind(*e.noteID);
            if (note != context.noteByID.constEnd())
                return (*note)->tick;
        }
        return context.shiftedTick(e.rawTick, e.part);
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const auto &a, const auto &b) {
        return effectiveTick(a) < effectiveTick(b);
    });
    for (qsizetype k = 0; k < entries.size(); ++k) {
        s.noticeRecs.append(derived(ImportNoticeKind::gracesWithoutLyric(), entries[k].part,
                                    entries[k].noteID, entries[k].rawTick, entries[k].text,
                                    firstPlaceOnly(k, {fix, {}})));
    }
}

// For each part, every verse that has lines but is not among the used keys is offered in two ways:
// in place of the present lyric, or on a new track beside it.
void unsungVerses(MusicXMLParserState &s, const NoticeContext &context)
{
    QList<int64_t> parts = s.otherVerseLines.keys();
    std::sort(parts.begin(), parts.end());
    for (const int64_t p : parts) {
        const QSet<QString> used = s.usedVerseKeys.value(p);
        const auto &lines = s.otherVerseLines[p];
        QStringList keys;
        for (const auto &line : lines) {
            if (!used.contains(line.key) && !keys.contains(line.key))
                keys.append(line.key);
        }
        std::sort(keys.begin(), keys.end(), DerivedNoticeRecords::verseKeyOrder);
        // Verse 2 on its own gets the secondVerse kind. With keys 2 and 3 both go out as
        // otherVerse, labelled 2番 and 3番.
        const bool secondVerse = keys == QStringList{QStringLiteral("2")};
        for (const QString &key : std::as_const(keys)) {
            const ImportNoticeKind kind = secondVerse ? ImportNoticeKind::secondVerse()
                                                      : MusicXMLNoticeKinds::otherVerse(key);
            const QString label = secondVerse
                                      ? AppLanguage::shared().localized(QStringLiteral("2番"))
                                      : localizedFormat(QStringLiteral("%@番"), key);
            QList<QUuid> ids;
            QHash<QUuid, QString> textByID;
            for (const auto &line : lines) {
                if (line.key != key)
                    continue;
                if (context.noteByID.contains(line.id))
                    ids.append(line.id);
                textByID.insert(line.id, line.text);
            }
            if (ids.isEmpty() || !context.trackOf.contains(ids.first()))
                continue;
            // The track of the verse's first known note stands for the whole verse: the edits and
            // the move below cover the notes of that track.
            const qsizetype t = context.trackOf.value(ids.first());
            QList<NoteEvent> notes = context.doc.tracks.value(t).notes.toList();
            DocumentAssembler::sortNotesByTick(notes);
            // In this verse a note without a verse syllable holds the one before.
            QList<NoteLyricEdit> edits;
            // Notes before the verse's first syllable keep their lyric. After it, texts は and る on
            // the first and third of three sung notes give は, ー, る. A note with a blank lyric and
            // no verse text is left alone.
            bool started = false;
            QList<QUuid> allIDs;
            QList<NoteSpec> copies;
            for (const NoteEvent &note : std::as_const(notes)) {
                allIDs.append(note.id);
                copies.append(NoteSpec{note.tick, note.duration, note.pitch, note.lyric});
                const auto text = textByID.constFind(note.id);
                if (text != textByID.constEnd()) {
                    edits.append(NoteLyricEdit{note.id, *text});
                    started = true;
                } else if (started && !note.lyric.trimmed().isEmpty()) {
                    edits.append(NoteLyricEdit{note.id, kDerivedLongVowel});
                }
            }
            const QList<SuggestionAction> reread = {SuggestionAction::setLyrics(edits)};
            // The order matters: all notes move to the new track, copies made with their present
            // lyrics refill the old one, and the edits, which name the moved notes by id, then
            // change the words on the new track.
            const QList<SuggestionAction> ownTrack = {SuggestionAction::sequence(
                {SuggestionAction::moveNotesToNewTrack(allIDs, label),
                 SuggestionAction::addNotes(t, copies), SuggestionAction::setLyrics(edits)})};
            for (qsizetype j = 0; j < ids.size(); ++j) {
                const QString text = textByID.value(ids[j]);
                s.noticeRecs.append(
                    derived(kind, p, ids[j], 0,
                            secondVerse ? text : label + QStringLiteral("\uFF1A") + text,
                            firstPlaceOnly(j, {reread, ownTrack})));
            }
        }
    }
}

void measuresOffTheGrid(MusicXMLParserState &s)
{
    int64_t reference = 0;
    // The lowest part with a time signature is the reference, or part 0 when there are none. Bars
    // of other parts are passed over below.
    if (!s.tsRecs.isEmpty()) {
        reference = std::numeric_limits<int64_t>::max();
        for (const TSRec &rec : std::as_const(s.tsRecs))
            reference = std::min(reference, rec.part);
    }
    // When the reference is outside the parts, -1 stands for no last bar.
    const int64_t last =
        (reference >= 0 && reference < s.parts.size()) ? s.parts[reference].measureCount - 1 : -1;
    for (const IrregularMeasure &m : std::as_const(s.irregularMeasures)) {
        // A short last bar is how songs end, not a fault.
        if (m.part != reference || (m.index == last && m.len < m.bar))
            continue;
        // The length in quarters: at 480 ticks each, 1680 ticks read as 3.50 and 1440 as 3.
        // Holding ppq at 1 or more avoids a division by zero.
        const double beats =
            static_cast<double>(m.len) / static_cast<double>(std::max<int64_t>(s.ppq(), 1));
        const QString beatText = beats == std::trunc(beats) ? QString::asprintf("%.0f", beats)
                                                            : QString::asprintf("%.2f", beats);
        NoticeRec rec = derived(
            ImportNoticeKind::meterRebarred(), reference, std::nullopt, m.tick,
            localizedFormat(QStringLiteral("元の%@小節目（%@拍）"), m.number, beatText), {});
        rec.wholeSong = true;
        s.noticeRecs.append(rec);
    }
}

} // namespace

void DerivedNoticeRecords::append(MusicXMLParserState &state, const NoticeContext &context)
{
    fermataNotes(state, context);
    fermataRests(state, context);
    twoLyricNotes(state, context);
    gracesWithoutLyric(state, context);
    unsungVerses(state, context);
    measuresOffTheGrid(state);
}

// Numbers sort by value, so 2 comes before 10, and keys that are not numbers come last. Keys that
// tie there fall back to text order, so two different keys never count as equal in the sort.
bool DerivedNoticeRecords::verseKeyOrder(const QString &a, const QString &b)
{
    auto value = [](const QString &key) {
        const std::optional<int64_t> v = integerValue(key);
        return v.value_or(std::numeric_limits<int64_t>::max());
    };
    const int64_t va = value(a);
    const int64_t vb = value(b);
    if (va != vb)
        return va < vb;
    return a < b;
}

} // namespace orvel
