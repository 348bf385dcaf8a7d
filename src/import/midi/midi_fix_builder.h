#pragma once

#include "model/suggestion_action.h"

#include <QList>

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvel {

// The fixes of a pending MIDI notice, built once the final index of its
// track is known: one action list per button of the kind, in button order.
// Most notices offer the same lists whatever the track; those are held as
// they are, without a function (and its own allocation) per notice. A large
// file keeps a notice per note until its tracks are final, so a builder is
// no larger than those lists: a function is held behind a shared pointer,
// and copies of the builder share it.
class MIDIFixBuilder {
  public:
    using Fixes = QList<QList<SuggestionAction>>;

    // Offers nothing.
    MIDIFixBuilder() = default;
    // Builds the fixes from the track index, or none when the track could
    // not be resolved.
    template <typename Build>
        requires(!std::same_as<std::remove_cvref_t<Build>, MIDIFixBuilder> &&
                 std::is_invocable_r_v<Fixes, const Build &, std::optional<int64_t>>)
    MIDIFixBuilder(Build build)
        : m_fixes(std::make_shared<const Builder<Build>>(std::move(build)))
    {
    }

    // Offers these lists whatever the track.
    static MIDIFixBuilder constant(Fixes fixes)
    {
        MIDIFixBuilder builder;
        builder.m_fixes = std::move(fixes);
        return builder;
    }

    Fixes operator()(std::optional<int64_t> track) const
    {
        if (const auto *build = std::get_if<SharedBuild>(&m_fixes))
            return (**build)(track);
        return std::get<Fixes>(m_fixes);
    }
    // The same, the constant lists moved out and a function let go once it
    // has built them: the builder offers nothing after.
    Fixes take(std::optional<int64_t> track)
    {
        if (auto *build = std::get_if<SharedBuild>(&m_fixes)) {
            const SharedBuild taken = std::move(*build);
            m_fixes = Fixes();
            return (*taken)(track);
        }
        return std::move(std::get<Fixes>(m_fixes));
    }

  private:
    struct Build {
        virtual ~Build() = default;
        virtual Fixes operator()(std::optional<int64_t> track) const = 0;
    };
    template <typename Function> struct Builder final : Build {
        explicit Builder(Function function) : function(std::move(function)) {}
        Fixes operator()(std::optional<int64_t> track) const override { return function(track); }
        Function function;
    };
    using SharedBuild = std::shared_ptr<const Build>;

    std::variant<Fixes, SharedBuild> m_fixes;
};

} // namespace orvel
