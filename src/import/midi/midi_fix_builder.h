#pragma once

#include "model/suggestion_action.h"

#include <QList>

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvel {

// The fixes of a pending MIDI notice, built once the final index of its
// track is known: one action list per button of the kind, in button order.
// Most notices offer the same lists whatever the track; those are held as
// they are, without a function (and its own allocation) per notice.
class MIDIFixBuilder {
  public:
    using Fixes = QList<QList<SuggestionAction>>;

    // Offers nothing.
    MIDIFixBuilder() = default;
    // Builds the fixes from the track index, or none when the track could
    // not be resolved.
    template <typename Build>
        requires(!std::same_as<std::remove_cvref_t<Build>, MIDIFixBuilder> &&
                 std::is_invocable_r_v<Fixes, Build &, std::optional<int64_t>>)
    MIDIFixBuilder(Build build) : m_build(std::move(build))
    {
    }

    // Offers these lists whatever the track.
    static MIDIFixBuilder constant(Fixes fixes)
    {
        MIDIFixBuilder builder;
        builder.m_constant = std::move(fixes);
        return builder;
    }

    Fixes operator()(std::optional<int64_t> track) const
    {
        return m_build ? m_build(track) : m_constant;
    }
    // The same, the constant lists moved out: the builder offers nothing after.
    Fixes take(std::optional<int64_t> track)
    {
        return m_build ? m_build(track) : std::move(m_constant);
    }

  private:
    std::function<Fixes(std::optional<int64_t>)> m_build;
    Fixes m_constant;
};

} // namespace orvel
