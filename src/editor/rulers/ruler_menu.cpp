/*
 * Builds the ruler's context menus as lists of items and carries out the chosen one. The menu
 * builders only read the model and store in each acting item the tick it will act on. When an item
 * is chosen, perform takes its action and tick, measures any length to insert or delete at that
 * moment, and either edits the model directly or asks a question first. The question helpers look
 * up the value in force, show it, and write the answer back through the model; a cancelled
 * question changes nothing.
 */
#include "editor/rulers/ruler_menu.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "editor/rulers/ruler_dialog_input.h"
#include "editor/rulers/ruler_dialogs.h"
#include "editor/rulers/ruler_time_edit.h"
#include "editor/rulers/time_grid.h"
#include "editor/rulers/time_ruler_layout.h"
#include "model/quantize_value.h"

#include <cmath>

namespace orvel {

namespace {

using MenuAction = RulerMenuItem::Action;

RulerMenuItem menuItem(MenuAction action, const QString &title, int64_t tick)
{
    return RulerMenuItem{action, title, tick, {}};
}

// The start of the bar that holds `tick`, so a signature placed from the
// menu always lands on a bar line of the metre in force there.
int64_t barStartAt(const MusicDocument &song, int64_t tick)
{
    // The last bar starting at or before the tick wins, so a later bar in the returned list cannot
    // move the result past the tick. With no such bar the result is 0.
    int64_t start = 0;
    for (const BarBoundary &bar : PianoRollViewModel::barBoundaries(song.timeSignatures, song.ppq, tick, tick)) {
        if (bar.startTick <= tick)
            start = bar.startTick;
    }
    return start;
}

// The event in force at `tick`: the latest one at or before it by tick,
// whatever order the list is stored in (an imported song's may be any); of
// events at the same tick the later in the list, as a stable sort leaves it.
template <typename Event>
const Event *inForceAt(const QList<Event> &events, int64_t tick)
{
    const Event *found = nullptr;
    for (const Event &event : events) {
        // The >= lets a later entry at the same tick replace the earlier one. For events stored at
        // ticks 960, 0, 960 and a tick of 1000, the third is found; for a tick of 500, the second.
        if (event.tick <= tick && (!found || event.tick >= found->tick))
            found = &event;
    }
    return found;
}

template <typename Event>
bool hasEventAt(const QList<Event> &events, int64_t tick)
{
    // Only an exact tick counts, because the delete items remove the event at the very tick they
    // carry.
    for (const Event &event : events) {
        if (event.tick == tick)
            return true;
    }
    return false;
}

void askTempo(PianoRollViewModel &model, RulerDialogs &dialogs, int64_t tick, bool isNew, double bpmInForce)
{
    const QString shown = RulerDialogInput::tempoFieldText(bpmInForce);
    const std::optional<QString> answer = dialogs.askTempo(isNew, shown);
    if (!answer)
        return;
    // The shown text goes along with the answer so that an untouched field keeps the exact tempo,
    // not its rounded text.
    model.setTempo(tick, RulerDialogInput::tempoFromField(*answer, shown, bpmInForce));
}

void askTimeSignature(PianoRollViewModel &model, RulerDialogs &dialogs, int64_t tick)
{
    const TimeSignatureEvent *found = inForceAt(model.document().timeSignatures, tick);
    // The event is copied out of the document's list before the question opens, so the answer is
    // read against the values the user was shown. Without any event at or before the tick, 4/4
    // applies.
    const TimeSignatureEvent inForce = found ? *found : TimeSignatureEvent{0, 4, 4};
    const QString shown = QString::number(inForce.numerator);
    const auto answer = dialogs.askTimeSignature(shown, inForce.denominator);
    if (!answer)
        return;
    // Each half falls back on its own: an unreadable numerator keeps the old numerator, and no
    // selected denominator keeps the old denominator, even if the other half changed.
    model.setTimeSignature(tick, RulerDialogInput::numeratorFromField(answer->numeratorText, shown, inForce.numerator),
                           answer->denominator.value_or(inForce.denominator));
}

void askKeySignature(PianoRollViewModel &model, RulerDialogs &dialogs, int64_t tick)
{
    const KeySignatureEvent *found = inForceAt(model.document().keySignatures, tick);
    const int64_t inForce = found ? found->fifths : 0;
    // A count of fifths outside the list gives no index, so the question opens with nothing
    // preselected.
    const auto answer = dialogs.askKeySignature(RulerDialogInput::keyEntryIndex(inForce));
    if (!answer)
        return;
    const QList<RulerDialogInput::KeyEntry> &entries = RulerDialogInput::keyEntries();
    // The index comes from the dialog, so it is checked against the list before use; with none
    // chosen or one out of range, the key in force is written at the tick.
    const bool chosen = answer->entry && *answer->entry >= 0 && *answer->entry < entries.size();
    model.setKeySignature(tick, chosen ? entries[*answer->entry].fifths : inForce);
}

} // namespace

QList<RulerMenuItem> RulerMenuItem::tempoMenu(const PianoRollViewModel &model, const TimeRulerLayout &layout,
                                              double pointerX)
{
    const QList<TempoEvent> &tempoMap = model.document().tempoMap;
    if (const std::optional<TempoEvent> marker = layout.tempoMarkerAt(tempoMap, pointerX)) {
        // The title drops the fraction, so 132.9 shows as 132. A tempo that is not finite shows as
        // 0, since converting it to an integer would be undefined.
        const double whole = std::isfinite(marker->bpm) ? std::trunc(marker->bpm) : 0.0;
        QList<RulerMenuItem> items{menuItem(
            MenuAction::EditTempo,
            localizedFormat("テンポを編集…  (%d BPM)", static_cast<long long>(whole)), marker->tick)};
        // The marker at tick 0 can be edited but gets no delete item, which keeps the song's
        // opening tempo in place.
        if (marker->tick != 0)
            items.append(menuItem(MenuAction::DeleteTempo, text("テンポ変更を削除"), marker->tick));
        return items;
    }
    return {menuItem(MenuAction::AddTempo, text("ここにテンポ変更を追加…"), layout.tickAt(pointerX))};
}

QList<RulerMenuItem> RulerMenuItem::rulerMenu(const PianoRollViewModel &model, int64_t tick)
{
    const MusicDocument &song = model.document();
    const int64_t t = std::max<int64_t>(0, tick);
    const int64_t grid = RulerTimeEdit::gridUnit(model);
    const int64_t beat = RulerTimeEdit::beatUnit(model, t);
    // Both ticks round down to a multiple of their unit: for t = 1300, a grid of 120 gives 1200
    // and a beat of 480 gives 960. The units are at least 1, so the division cannot fail.
    const int64_t gridTick = (t / grid) * grid;
    const int64_t beatTick = (t / beat) * beat;
    const int64_t barTick = barStartAt(song, t);
    const QString gridTitle = localizedFormat("分解能（%@）", rawValue(model.quantizeValue()));

    // A submenu's own tick is a filler, as perform ignores that action; the children carry the
    // ticks that count.
    RulerMenuItem insert = menuItem(MenuAction::Submenu, text("時間を挿入（以降を後ろへ）"), 0);
    insert.children = {menuItem(MenuAction::InsertGrid, gridTitle, gridTick), menuItem(MenuAction::InsertBeat, text("1拍"), beatTick),
                       menuItem(MenuAction::InsertBar, text("1小節"), barTick)};
    RulerMenuItem remove = menuItem(MenuAction::Submenu, text("時間を削除（以降を前へ詰める）"), 0);
    remove.children = {menuItem(MenuAction::DeleteGrid, gridTitle, gridTick), menuItem(MenuAction::DeleteBeat, text("1拍"), beatTick),
                       menuItem(MenuAction::DeleteBar, text("1小節"), barTick)};

    QList<RulerMenuItem> items{insert, remove, menuItem(MenuAction::Separator, {}, 0),
                               menuItem(MenuAction::AddTimeSignature, text("ここから拍子を変更…"), barTick)};
    // Deletion is offered only for a change that sits exactly on this bar line, and not for one at
    // tick 0, where the song's first metre stands.
    if (barTick != 0 && hasEventAt(song.timeSignatures, barTick))
        items.append(menuItem(MenuAction::DeleteTimeSignature, text("この拍子変更を削除"), barTick));
    items.append(menuItem(MenuAction::Separator, {}, 0));
    items.append(menuItem(MenuAction::AddKeySignature, text("ここから調号を変更…"), barTick));
    if (barTick != 0 && hasEventAt(song.keySignatures, barTick))
        items.append(menuItem(MenuAction::DeleteKeySignature, text("この調号変更を削除"), barTick));
    return items;
}

void RulerMenuItem::perform(MenuAction action, int64_t tick, PianoRollViewModel &model, RulerDialogs &dialogs)
{
    const MusicDocument &song = model.document();
    switch (action) {
    case MenuAction::Submenu:
    case MenuAction::Separator:
        return;
    case MenuAction::AddTempo: {
        const TempoEvent *inForce = inForceAt(song.tempoMap, tick);
        // The new tempo starts from the one already in force at the tick, or 120 when no event
        // comes at or before it.
        askTempo(model, dialogs, tick, true, inForce ? inForce->bpm : 120.0);
        return;
    }
    case MenuAction::EditTempo:
        for (const TempoEvent &event : song.tempoMap) {
            if (event.tick == tick) {
                askTempo(model, dialogs, tick, false, event.bpm);
                // Leaving the loop at once matters, because the answer may have changed the tempo
                // list being walked. If no event is left at the tick, no question is asked.
                return;
            }
        }
        return;
    case MenuAction::DeleteTempo:
        model.removeTempo(tick);
        return;
    case MenuAction::InsertGrid:
        if (tick >= 0)
            model.insertTime(tick, RulerTimeEdit::gridUnit(model));
        return;
    case MenuAction::InsertBeat:
        if (tick >= 0)
            model.insertTime(tick, RulerTimeEdit::beatUnit(model, tick));
        return;
    case MenuAction::InsertBar:
        if (tick >= 0)
            model.insertTime(tick, RulerTimeEdit::barUnit(song, tick));
        return;
    case MenuAction::DeleteGrid:
        model.deleteTime(tick, RulerTimeEdit::gridUnit(model));
        return;
    case MenuAction::DeleteBeat:
        model.deleteTime(tick, RulerTimeEdit::beatUnit(model, tick));
        return;
    case MenuAction::DeleteBar:
        model.deleteTime(tick, RulerTimeEdit::barUnit(song, tick));
        return;
    case MenuAction::AddTimeSignature:
        askTimeSignature(model, dialogs, tick);
        return;
    case MenuAction::DeleteTimeSignature:
        model.removeTimeSignature(tick);
        return;
    case MenuAction::AddKeySignature:
        askKeySignature(model, dialogs, tick);
        return;
    case MenuAction::DeleteKeySignature:
        model.removeKeySignature(tick);
        return;
    }
}

} // namespace orvel
