/*
 * Carries out a suggested fix on the song and reports what it did as log rows. The entry point
 * first refuses an action that would need too many tracks, then hands it to a short-lived Applier,
 * which picks the handler for the action's payload type. Handlers find notes by identifier, pass
 * over those that are gone, clamp the numbers they write and return their rows. A sequence runs
 * its inner actions one after another on the same song, so each sees what the earlier ones left.
 */
#include "validation/document_applier.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/record_id.h"
#include "model/ticks.h"
#include "model/time_edit.h"
#include "model/time_signature_event.h"
#include "validation/note_positions.h"
#include "validation/validation_helpers.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace orvel {

namespace {

using Rows = QList<ConversionLogEntry>;

// Stamps the row with the current time, so the rows of one fix can carry slightly different
// timestamps; their order in the list is the order of the changes.
ConversionLogEntry makeRow(const QUuid &noteID, int64_t trackIndex, int64_t tick, const QString &action,
                           const QString &before, const QString &after)
{
    ConversionLogEntry row;
    row.noteID = noteID;
    row.trackIndex = trackIndex;
    row.tick = tick;
    row.action = action;
    row.before = before;
    row.after = after;
    row.timestamp = QDateTime::currentDateTime();
    return row;
}

// Rows about the song rather than a note carry a fresh identifier and track 0.
ConversionLogEntry songRow(int64_t tick, const QString &action, const QString &before, const QString &after)
{
    return makeRow(RecordID::make(), 0, tick, action, before, after);
}

// Stands in the "after" column when a note is removed.
QString restText() { return AppLanguage::shared().localized(QStringLiteral("(休符)")); }

int64_t clampPitch(int64_t pitch) { return std::clamp<int64_t>(pitch, 0, 127); }
// The lower bound is 1, so a written note is never left with zero or negative length.
int64_t clampDuration(int64_t duration) { return std::clamp<int64_t>(duration, 1, tickCeiling); }

// How many moves to a track of their own the action makes.
qsizetype moveCount(const SuggestionAction &action)
{
    // Counts moves through nested sequences. Two moves to the same name count as two, which makes
    // this an upper bound on the tracks needed and cheap to get, as no names are compared.
    if (const auto *sequence = action.as<SuggestionAction::Sequence>()) {
        qsizetype count = 0;
        for (const SuggestionAction &inner : sequence->actions)
            count += moveCount(inner);
        return count;
    }
    return action.kind() == SuggestionAction::Kind::moveNotesToNewTrack ? 1 : 0;
}

// The names of the tracks the action's moves go to, each once.
void addMoveTargets(const SuggestionAction &action, QStringList &names)
{
    // Descends into sequences just as moveCount() does; the two must agree on which actions count
    // as moves.
    if (const auto *sequence = action.as<SuggestionAction::Sequence>()) {
        for (const SuggestionAction &inner : sequence->actions)
            addMoveTargets(inner, names);
    } else if (const auto *move = action.as<SuggestionAction::MoveNotesToNewTrack>()) {
        if (!names.contains(move->trackName))
            names.append(move->trackName);
    }
}

QString signatureText(const TimeSignatureEvent &s)
{
    return QString::number(s.numerator) + QLatin1Char('/') + QString::number(s.denominator);
}

// Lives for one call of apply(). It works on the caller's document through a reference, and the
// same note identifier and label serve all the actions of a sequence.
class Applier {
public:
    Applier(MusicDocument &document, const std::optional<QUuid> &noteID, const QString &actionText)
        : m_doc(document), m_noteID(noteID), m_text(actionText)
    {
    }

    // The overload of carryOut() is chosen by the payload's type, so a new kind of action needs an
    // overload here.
    Rows run(const SuggestionAction &action)
    {
        return std::visit([this](const auto &payload) { return carryOut(payload); }, action.payload());
    }

private:
    // The pointer leads into the track's note list. Use it before notes are added to or removed
    // from that list, and only with a position found since the last such change.
    NoteEvent *noteAt(const std::pair<qsizetype, qsizetype> &place)
    {
        return &m_doc.tracks[place.first].notes[place.second];
    }

    Rows removeOne(const QUuid &id)
    {
        const auto place = DocumentApplier::locateNote(m_doc, id);
        if (!place)
            return {};
        // Takes the note out by value, because the row still needs its tick and lyric after it has
        // left the list.
        const NoteEvent removed = m_doc.tracks[place->first].notes.takeAt(place->second);
        return {makeRow(id, place->first, removed.tick, m_text, removed.lyric, restText())};
    }

    Rows carryOut(const SuggestionAction::SetLyric &p)
    {
        // This action names no note of its own and works on the one the issue was raised for;
        // without that identifier there is nothing to change.
        if (!m_noteID)
            return {};
        const auto place = DocumentApplier::locateNote(m_doc, *m_noteID);
        if (!place)
            return {};
        NoteEvent *note = noteAt(*place);
        const QString before = note->lyric;
        note->lyric = p.lyric;
        return {makeRow(*m_noteID, place->first, note->tick, m_text, before, p.lyric)};
    }
    Rows carryOut(const SuggestionAction::RemoveNote &)
    {
        return m_noteID ? removeOne(*m_noteID) : Rows{};
    }
    // Decided by the editing model before it calls the applier.
    Rows carryOut(const SuggestionAction::PrependSokuon &) { return {}; }
    Rows carryOut(const SuggestionAction::BreathOnPreviousNote &) { return {}; }
    Rows carryOut(const SuggestionAction::SetVelocity &) { return {}; }
    Rows carryOut(const SuggestionAction::KeepAsIs &) { return {}; }
    Rows carryOut(const SuggestionAction::SelectTrack &) { return {}; }

    Rows carryOut(const SuggestionAction::SetLyrics &p)
    {
        QList<QUuid> ids;
        for (const NoteLyricEdit &edit : p.edits)
            ids.append(edit.id);
        // The positions are gathered once for the whole batch. They stay good throughout the loop
        // because only lyrics change and no note shifts its index.
        const NotePositions positions(m_doc, ids);
        Rows rows;
        for (const NoteLyricEdit &edit : p.edits) {
            const auto place = positions.first(edit.id);
            if (!place)
                continue;
            NoteEvent *note = noteAt(*place);
            const QString before = note->lyric;
            note->lyric = edit.lyric;
            rows.append(makeRow(edit.id, place->first, note->tick, m_text, before, edit.lyric));
        }
        return rows;
    }
    Rows carryOut(const SuggestionAction::RemoveNotes &p)
    {
        NotePositions positions(m_doc, p.noteIDs);
        QList<NotePositions::Position> removed;
        Rows rows;
        for (const QUuid &id : p.noteIDs) {
            const auto place = positions.take(id);
            if (!place)
                continue;
            const NoteEvent *note = noteAt(*place);
            rows.append(makeRow(id, place->first, note->tick, m_text, note->lyric, restText()));
            removed.append(*place);
        }
        // Removal waits until the rows have been read off. Taking notes out inside the loop would
        // shift the indexes of later notes and make the remaining positions point at the wrong
        // ones.
        NotePositions::removeAll(m_doc, removed);
        return rows;
    }
    Rows carryOut(const SuggestionAction::SetTiming &p)
    {
        QList<QUuid> ids;
        for (const NoteTimingEdit &edit : p.edits)
            ids.append(edit.id);
        const NotePositions positions(m_doc, ids);
        Rows rows;
        for (const NoteTimingEdit &edit : p.edits) {
            const auto place = positions.first(edit.id);
            if (!place)
                continue;
            NoteEvent *note = noteAt(*place);
            const QString before = QString::number(note->tick) + QLatin1Char('+') + QString::number(note->duration);
            // The note gets clamped values while the row keeps what the fix asked for. A requested
            // duration of 0 is stored as 1, yet the row's "after" text ends in "+0".
            note->tick = clampTick(edit.tick);
            note->duration = clampDuration(edit.duration);
            const QString after = QString::number(edit.tick) + QLatin1Char('+') + QString::number(edit.duration);
            rows.append(makeRow(edit.id, place->first, edit.tick, m_text, before, after));
        }
        return rows;
    }
    Rows carryOut(const SuggestionAction::TransposeNotes &p)
    {
        const NotePositions positions(m_doc, p.noteIDs);
        Rows rows;
        for (const QUuid &id : p.noteIDs) {
            const auto place = positions.first(id);
            if (!place)
                continue;
            NoteEvent *note = noteAt(*place);
            const QString before = note->pitchName();
            // The addition saturates so that an extreme shift cannot overflow before the clamp.
            // Pitch 120 raised by 12 gives 132 and is stored as 127; the row names the clamped
            // pitch.
            note->pitch = clampPitch(saturatingAdd(note->pitch, p.semitones));
            rows.append(makeRow(id, place->first, note->tick, m_text, before, note->pitchName()));
        }
        return rows;
    }
    Rows carryOut(const SuggestionAction::MoveNotesToNewTrack &p)
    {
        NotePositions positions(m_doc, p.noteIDs);
        QList<NotePositions::Position> taken;
        QList<NoteEvent> moved;
        Rows rows;
        for (const QUuid &id : p.noteIDs) {
            const auto place = positions.take(id);
            if (!place)
                continue;
            const NoteEvent &note = *noteAt(*place);
            // A note without a lyric is named by its pitch, so the row still tells which note
            // moved. The "after" column holds the target track's name.
            rows.append(makeRow(id, place->first, note.tick, m_text,
                                note.lyric.isEmpty() ? note.pitchName() : note.lyric, p.trackName));
            moved.append(note);
            taken.append(*place);
        }
        // When none of the notes is found, the song stays as it is and no empty track is made.
        if (moved.isEmpty())
            return rows;
        // The notes must leave their tracks before the target is filled. The target may itself be
        // one of the source tracks, and merging into it first would make the collected positions
        // stale.
        NotePositions::removeAll(m_doc, taken);
        for (MusicTrack &track : m_doc.tracks) {
            // Only a muted track of that name takes the notes; an audible one with the same name
            // is passed over and a new track is made. exceedsTrackLimit() relies on this same
            // test, so change both together.
            if (track.name == p.trackName && track.isMuted) {
                track.notes += moved;
                ValidationHelpers::sortNotesByTick(track.notes);
                return rows;
            }
        }
        MusicTrack track;
        track.name = p.trackName;
        track.isMuted = true;
        // Notes were gathered in the order of the identifiers, which need not be time order.
        ValidationHelpers::sortNotesByTick(moved);
        track.notes = moved;
        m_doc.tracks.append(track);
        return rows;
    }
    Rows carryOut(const SuggestionAction::AddNotes &p)
    {
        // An index outside the track list leaves the song alone and gives no rows.
        if (p.track < 0 || p.track >= m_doc.tracks.size())
            return {};
        Rows rows;
        MusicTrack &track = m_doc.tracks[p.track];
        for (const NoteSpec &spec : p.notes) {
            NoteEvent note;
            note.tick = clampTick(spec.tick);
            note.duration = clampDuration(spec.duration);
            note.pitch = clampPitch(spec.pitch);
            note.velocity = 100;
            note.lyric = spec.lyric;
            track.notes.append(note);
            // Here the row records the clamped tick, read back from the new note, unlike the rows
            // of a timing edit. An empty "before" marks a note that was not there.
            rows.append(makeRow(note.id, p.track, note.tick, m_text, QString(),
                                spec.lyric.isEmpty() ? note.pitchName() : spec.lyric));
        }
        // Sorted once, after the last note is appended, since the specs can come in any order and
        // fall between existing notes.
        ValidationHelpers::sortNotesByTick(track.notes);
        return rows;
    }
    Rows carryOut(const SuggestionAction::SetTempos &p)
    {
        // Both ends of the range are included: from 0 to 1920 removes tempos at 0 and at 1920
        // alike. The number removed is kept for the row's "before" text.
        const qsizetype old = m_doc.tempoMap.removeIf(
            [&](const TempoEvent &e) { return p.from <= e.tick && e.tick <= p.to; });
        // Tempo points from a fix are held to the song's tick range, like
        // every other tick the applier writes.
        for (const TempoPoint &point : p.points) {
            // Non-finite values are caught first because clamping would let NaN through. So NaN, 0
            // and -5 become 120, while 0.5 becomes 1 and 5000 becomes 1000.
            const double bpm = (!std::isfinite(point.bpm) || point.bpm <= 0) ? 120.0
                                                                              : std::clamp(point.bpm, 1.0, 1000.0);
            m_doc.tempoMap.append(TempoEvent{clampTick(point.tick), bpm});
        }
        // The sort is stable, so a new point that shares its tick with a tempo that was kept comes
        // after it.
        std::stable_sort(m_doc.tempoMap.begin(), m_doc.tempoMap.end(),
                         [](const TempoEvent &a, const TempoEvent &b) { return a.tick < b.tick; });
        const QString format = QStringLiteral("テンポ %d 件");
        // One row covers the whole replacement, giving the number of tempos before and after, not
        // their values.
        return {songRow(p.from, m_text, localizedFormat(format, static_cast<long long>(old)),
                        localizedFormat(format, static_cast<long long>(p.points.size())))};
    }
    Rows carryOut(const SuggestionAction::InsertTime &p)
    {
        // The same edit as the time ruler's, so notes, events and notices
        // move alike whichever way time is inserted.
        const std::optional<TimeEdit> edit = TimeEdit::insertion(p.atTick, p.length);
        // Without a valid edit for this tick and length, nothing is moved and no row is written.
        if (!edit)
            return {};
        edit->apply(m_doc);
        return {songRow(p.atTick, m_text, QString(),
                        QLatin1Char('+') + QString::number(p.length) + QStringLiteral("tk"))};
    }
    Rows carryOut(const SuggestionAction::SetTimeSignature &p);
    Rows carryOut(const SuggestionAction::SetBreath &p)
    {
        const NotePositions positions(m_doc, p.noteIDs);
        Rows rows;
        for (const QUuid &id : p.noteIDs) {
            const auto place = positions.first(id);
            if (!place)
                continue;
            NoteEvent *note = noteAt(*place);
            // Only the flag changes. The " ♪" is added to the row's text to show the breath and
            // never reaches the note's lyric.
            note->hasBreathAfter = p.hasBreath;
            rows.append(makeRow(id, place->first, note->tick, m_text, note->lyric,
                                p.hasBreath ? note->lyric + QStringLiteral(" ♪") : note->lyric));
        }
        return rows;
    }
    Rows carryOut(const SuggestionAction::Sequence &p)
    {
        Rows rows;
        // Order matters: each inner action looks its notes up afresh, so a step that names a note
        // removed by an earlier step skips it.
        for (const SuggestionAction &inner : p.actions)
            rows += run(inner);
        return rows;
    }

    Rows alignFollowingSignatures(qsizetype from);

    MusicDocument &m_doc;
    std::optional<QUuid> m_noteID;
    QString m_text;
};

Rows Applier::carryOut(const SuggestionAction::SetTimeSignature &p)
{
    QList<TimeSignatureEvent> &signatures = m_doc.timeSignatures;
    // The signature lands inside the song's tick range; the row keeps the
    // tick the fix asked for, as timing rows do.
    const int64_t tick = clampTick(p.tick);
    // Stays "-" when no signature stands at the tick, so the row reads as an addition and not a
    // replacement.
    QString before = QStringLiteral("-");
    for (const TimeSignatureEvent &s : std::as_const(signatures)) {
        if (s.tick == tick) {
            before = signatureText(s);
            break;
        }
    }
    // Clears every signature at the tick, so the new one does not share it with an old one.
    signatures.removeIf([&](const TimeSignatureEvent &s) { return s.tick == tick; });
    const TimeSignatureEvent added =
        TimeSignatureEvent{tick, p.numerator, p.denominator}.sanitized();
    signatures.append(added);
    std::stable_sort(signatures.begin(), signatures.end(),
                     [](const TimeSignatureEvent &a, const TimeSignatureEvent &b) { return a.tick < b.tick; });
    Rows rows{songRow(p.tick, m_text, before, signatureText(added))};
    qsizetype index = 0;
    // Finds where the sort put the new signature. Those before it are unaffected by the change, so
    // alignment starts just after it.
    for (qsizetype i = 0; i < signatures.size(); ++i) {
        if (signatures[i].tick == added.tick && signatures[i].numerator == added.numerator
            && signatures[i].denominator == added.denominator)
            index = i;
    }
    rows += alignFollowingSignatures(index + 1);
    return rows;
}

// Moves each later signature onto the first bar line of the one before it
// that is not before its own tick, deleting it when that reaches the next.
Rows Applier::alignFollowingSignatures(qsizetype from)
{
    const QString action = QStringLiteral("拍子の位置を小節線へ合わせる");
    QList<TimeSignatureEvent> &signatures = m_doc.timeSignatures;
    Rows rows;
    qsizetype i = from;
    while (i < signatures.size()) {
        const TimeSignatureEvent prev = signatures[i - 1].sanitized();
        const int64_t barProduct = checkedMul(m_doc.ppq, prev.numerator).value_or(tickCeiling);
        // Bar length in ticks is ppq × numerator × 4 / denominator. With ppq 480, 3/4 gives 1440
        // and 6/8 gives 2880 × 4 / 8 = 1440. The floor of 1 keeps the division by the bar length
        // below from dividing by zero.
        const int64_t bar = std::max<int64_t>(saturatingMul(barProduct, 4) / prev.denominator, 1);
        const TimeSignatureEvent cur = signatures[i];
        // At least 1, so a signature at or before the previous one's tick is pushed to the next
        // bar line and does not stay on the same tick.
        const int64_t distance = std::max<int64_t>(saturatingSub(cur.tick, prev.tick), 1);
        // Rounds up to whole bars. With the previous signature at 0, a bar of 1440 and this one at
        // 3840, the quotient is 2 with 960 left over, so 3 bars, and the signature lands on 4320.
        const int64_t bars = distance / bar + (distance % bar != 0 ? 1 : 0);
        // A bar line past the song's tick range counts as its last tick.
        const int64_t aligned =
            std::min(checkedAdd(prev.tick, checkedMul(bars, bar).value_or(tickCeiling))
                         .value_or(tickCeiling),
                     tickCeiling);
        const QString curText = signatureText(cur) + QStringLiteral("（") + QString::number(cur.tick)
                                + QStringLiteral("tk）");
        // Compared with the next signature's tick as it stands, before that one is aligned. If the
        // next is at 4320 and this one would land there too, this one would have no bar left to
        // govern, so it goes.
        if (i + 1 < signatures.size() && aligned >= signatures[i + 1].tick) {
            rows.append(songRow(cur.tick, action, curText, QStringLiteral("(削除)")));
            signatures.removeAt(i);
            // The index stays put: the next signature has slid into this place and is now measured
            // against the same previous one.
            continue;
        }
        // A signature already on a bar line gives no row.
        if (aligned != cur.tick) {
            signatures[i].tick = aligned;
            rows.append(songRow(aligned, action, curText,
                                signatureText(cur) + QStringLiteral("（") + QString::number(aligned)
                                    + QStringLiteral("tk）")));
        }
        ++i;
    }
    return rows;
}

} // namespace

QList<ConversionLogEntry> DocumentApplier::apply(MusicDocument &document, const SuggestionAction &action,
                                                 const std::optional<QUuid> &noteID, const QString &actionText)
{
    // Judged before anything changes, so that a sequence is never left half
    // done with its notes taken from their tracks and nowhere to go.
    if (exceedsTrackLimit(document, action))
        return {};
    return Applier(document, noteID, actionText).run(action);
}

bool DocumentApplier::exceedsTrackLimit(const MusicDocument &document, const SuggestionAction &action)
{
    // Songs are nearly always far from the limit, and the score check asks
    // this of every fix it offers: names are compared only when the moves
    // could not all have tracks of their own.
    const qsizetype room = MusicDocument::kMaxTracks - document.tracks.size();
    if (moveCount(action) <= room)
        return false;
    // Counts distinct names, then drops those a muted track can take. With room for one track, two
    // moves to the same new name pass, because the second joins the track the first made.
    QStringList added;
    addMoveTargets(action, added);
    for (const MusicTrack &track : document.tracks) {
        if (track.isMuted)
            added.removeAll(track.name);
    }
    return added.size() > room;
}

// Scans every track in order, which suits a single note; the handlers for many notes use
// NotePositions instead. The indexes hold only until notes or tracks are added, removed or
// reordered.
std::optional<std::pair<qsizetype, qsizetype>> DocumentApplier::locateNote(const MusicDocument &document,
                                                                            const QUuid &id)
{
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        const NoteList &notes = document.tracks[t].notes;
        for (qsizetype n = 0; n < notes.size(); ++n) {
            if (notes[n].id == id)
                return std::make_pair(t, n);
        }
    }
    return std::nullopt;
}

} // namespace orvel
