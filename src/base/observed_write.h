#pragma once
// The write step of an observed property: the state objects the views watch
// (the application state, an editor, the piano roll's model) announce each
// change with propertyAboutToChange before the value moves and
// propertyChanged after it, so an observer can read the old value and then
// the new one.
#include <QObject>

#include <utility>

namespace orvel {

// How a property treats a write of the value it already holds.
enum class WriteRule {
    Silent,     // stored without a word: observers hear only real changes
    EveryWrite, // always announced, for properties whose writes are events
};

// Stores `value` in `slot`, one of `owner`'s observed properties, and
// announces it through the owner's two signals as `rule` asks. True when the
// write was announced.
template <WriteRule rule, typename Owner, typename Property, typename T>
bool observedWrite(Owner &owner, Property property, T &slot, T value)
{
    if constexpr (rule == WriteRule::Silent) {
        if (slot == value) {
            slot = std::move(value);
            return false;
        }
    }
    Q_EMIT owner.propertyAboutToChange(property);
    slot = std::move(value);
    Q_EMIT owner.propertyChanged(property);
    return true;
}

} // namespace orvel
