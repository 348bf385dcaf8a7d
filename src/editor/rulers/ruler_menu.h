#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace orvel {

class PianoRollViewModel;
class RulerDialogs;
struct TimeRulerLayout;

// The time ruler's context menus as data: the tempo-lane menu and the menu
// below the lane (insert and delete time, time and key signatures). Each
// acting item carries the tick it acts on, fixed when the menu was built.
struct RulerMenuItem
{
    enum class Action {
        Submenu,
        Separator,
        EditTempo,
        DeleteTempo,
        AddTempo,
        InsertGrid,
        InsertBeat,
        InsertBar,
        DeleteGrid,
        DeleteBeat,
        DeleteBar,
        AddTimeSignature,
        DeleteTimeSignature,
        AddKeySignature,
        DeleteKeySignature,
    };

    Action action = Action::Separator;
    QString title; // in the interface language
    int64_t tick = 0;
    QList<RulerMenuItem> children; // of a submenu

    // The menu for a right-click in the tempo lane at a pointer x.
    static QList<RulerMenuItem> tempoMenu(const PianoRollViewModel &model, const TimeRulerLayout &layout,
                                          double pointerX);
    // The menu for a right-click below the lane at `tick`. The signature
    // items and the bar items act on the start of the bar holding the tick.
    static QList<RulerMenuItem> rulerMenu(const PianoRollViewModel &model, int64_t tick);

    // Runs an item: a model edit (one undo step each) or a question first.
    static void perform(Action action, int64_t tick, PianoRollViewModel &model, RulerDialogs &dialogs);
};

} // namespace orvel
