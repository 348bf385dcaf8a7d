/*
 * Finds the notes that lie under a pitch bend or modulation in the raw MIDI tracks and produces
 * the notices for them. A first pass links note ids to the controls of their channel; a second
 * walks the song's unmuted tracks, so a note must have the same id in both lists to be found. The
 * value in force at a note's start is weighed together with the changes strictly inside it. One
 * note can yield two notices, the bend one first.
 */
#include "import/midi/midi_controller_notices.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "model/import_notice_kind.h"
#include "model/ticks.h"

#include <QHash>

#include <cmath>

namespace orvel {

namespace {

// The value of the last entry at or before the tick.
template <typename Entry, typename Value>
Value valueAt(const QList<Entry> &list, int64_t tick, Value none, Value Entry::*field)
{
    // upper_bound stops at the first entry past the tick, so the one before it is in force and,
    // among entries on the same tick, the last wins. The list must ascend by tick.
    auto after = std::upper_bound(list.cbegin(), list.cend(), tick,
                                  [](int64_t t, const Entry &e) { return t < e.tick; });
    return after == list.cbegin() ? none : (*(after - 1)).*field;
}

MIDIPendingNotice synthParameters(const NoteEvent &note, const char *label)
{
    MIDIPendingNotice notice;
    notice.kind = ImportNoticeKind::synthParameters();
    notice.noteID = note.id;
    notice.tick = note.tick;
    notice.text = AppLanguage::shared().localized(QString::fromUtf8(label));
    return notice;
}

void bendNotices(const NoteEvent &note, int64_t end, const MIDIChannelControls &controls,
                 MIDIPendingNotices &out)
{
    using Value = MIDIChannelControls::Value;
    using Range = MIDIChannelControls::Range;
    const int64_t atStart = valueAt(controls.bends, note.tick, int64_t(0), &Value::value);
    const QList<Value> inside = MIDIControllerNotices::entries(controls.bends, note.tick, end);
    // An entry that repeats the start value is no change; a different one rules out a transpose.
    const bool changes = std::any_of(inside.cbegin(), inside.cend(),
                                     [&](const Value &v) { return v.value != atStart; });
    if (!changes && atStart == 0)
        return;
    const double range = valueAt(controls.ranges, note.tick, 2.0, &Range::semitones);
    // A bend of 4096 with the default range of 2 gives 4096 / 8192 * 2 = 1 semitone.
    const double offset = static_cast<double>(atStart) / 8192.0 * range;
    const double rounded = std::round(offset);
    // A transpose needs a steady shift within 0.05 of a nonzero whole number: 2048 gives 0.5,
    // which rounds to 1 but misses it by 0.5. The finite test must precede the cast below, because
    // converting infinity or NaN to an integer is undefined.
    if (changes || rounded == 0 || std::fabs(offset - rounded) > 0.05 || !std::isfinite(rounded)) {
        out.append(synthParameters(note, "ピッチベンド"));
        return;
    }
    const auto semitones = static_cast<int64_t>(rounded);
    MIDIPendingNotice notice;
    notice.kind = ImportNoticeKind::pitchOffsetWhole();
    notice.noteID = note.id;
    notice.tick = note.tick;
    notice.text = (semitones > 0 ? QStringLiteral("+") : QString()) + QString::number(semitones);
    notice.fixes = MIDIPendingNotice::constantFixes(
        {{SuggestionAction::transposeNotes({note.id}, semitones)}, MIDIPendingNotice::keepAsIs()});
    out.append(std::move(notice));
}

} // namespace

MIDIPendingNotices MIDIControllerNotices::controllerNotices(const QList<MusicTrack> &tracks,
                                                            const QList<MIDIRawTrack> &rawTracks)
{
    QHash<QUuid, const MIDIChannelControls *> controlsOfNote;
    for (const MIDIRawTrack &raw : rawTracks) {
        // Notes and channels pair up by index; min stops at the shorter list.
        const qsizetype count = std::min(raw.notes.size(), raw.channels.size());
        for (qsizetype i = 0; i < count; ++i) {
            // The stored pointer leads into rawTracks, which must not change while the hash is in
            // use.
            const auto controls = raw.controls.constFind(raw.channels.at(i));
            if (controls != raw.controls.cend() &&
                (!controls->bends.isEmpty() || !controls->mods.isEmpty()))
                controlsOfNote.insert(raw.notes.at(i).id, &*controls);
        }
    }
    MIDIPendingNotices notices;
    if (controlsOfNote.isEmpty())
        return notices;
    for (const MusicTrack &track : tracks) {
        if (track.isMuted)
            continue;
        for (const NoteEvent &note : track.notes) {
            const auto found = controlsOfNote.constFind(note.id);
            if (found == controlsOfNote.cend())
                continue;
            const MIDIChannelControls &controls = **found;
            // The sum saturates instead of overflowing, then is capped at tickCeiling.
            const int64_t end = std::min(saturatingAdd(note.tick, note.duration), tickCeiling);
            bendNotices(note, end, controls, notices);
            using Value = MIDIChannelControls::Value;
            const QList<Value> inside = entries(controls.mods, note.tick, end);
            // Modulation may be raised before the note or during it, so both are checked.
            const bool modulated =
                valueAt(controls.mods, note.tick, int64_t(0), &Value::value) > 0 ||
                std::any_of(inside.cbegin(), inside.cend(),
                            [](const Value &v) { return v.value > 0; });
            if (modulated)
                notices.append(synthParameters(note, "モジュレーション"));
        }
    }
    return notices;
}

} // namespace orvel
