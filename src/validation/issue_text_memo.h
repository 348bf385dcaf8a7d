#pragma once
// The texts of one run of the score check, each built once and then shared
// by every issue that shows it. A long song repeats the same few texts on
// thousands of issues (one explanation per rule, one message per note
// length, gap or lyric); building each afresh, with its translation look-ups
// and formatting, cost more than the checks themselves, and a copy per issue
// filled the memory. The interface language does not change during a run,
// so a text built once stays right for the whole run.
#include "base/text_hash.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

namespace orvel {

class IssueTextMemo {
  public:
    // Each text (or family of texts, told apart by a number or a text) the
    // rules ask for again and again.
    enum class Slot {
        shortRestMessage,
        shortRestDetail,
        closeGapLabel,
        prependSokuonLabel,
        breathLabel,
        keepLabel,
        oddLengthMessage,
        oddLengthDetail,
        veryShortMessage,
        veryShortDetail,
        velocityMessage,
        velocityDetail,
        velocityKeepLabel,
        restLabel,
        tooManyPhonemesMessage,
        tooManyPhonemesDetail,
        partlyReadableConsequence,
        unreadableConsequence,
        unreadableMessage,
        unreadableDetail,
        multiSyllableMessage,
        multiSyllableDetail,
        utauMessage,
        utauDetail,
        latinMessage,
        latinDetail,
        otherCharacterMessage,
        otherCharacterDetail,
        punctuationMessage,
        punctuationDetail,
        symbolsOnlyMessage,
        symbolsOnlyDetail,
        emptyLyricDetail,
        emptyLyricContinuingDetail,
        standaloneMessage,
        standaloneSokuonDetail,
        standaloneAttachingDetail,
        softenedDetail,
    };

    // The text of a slot that always reads the same.
    template <typename Build> QString text(Slot slot, Build build)
    {
        std::optional<QString> &cached = m_fixed[static_cast<size_t>(slot)];
        if (!cached)
            cached = build();
        return *cached;
    }

    // The text of a slot for one number (a length, a gap).
    template <typename Build> QString text(Slot slot, int64_t key, Build build)
    {
        return remembered(m_byNumber, {static_cast<int>(slot), key}, build);
    }

    // The text of a slot for one text (a lyric, the detail it extends).
    template <typename Build> QString text(Slot slot, const QString &key, Build build)
    {
        return remembered(m_byText, {static_cast<int>(slot), key}, build);
    }

  private:
    template <typename Memo, typename Build>
    static QString remembered(Memo &memo, typename Memo::key_type key, Build build)
    {
        const auto found = memo.find(key);
        if (found != memo.end())
            return found->second;
        QString value = build();
        memo.emplace(std::move(key), value);
        return value;
    }

    std::array<std::optional<QString>, static_cast<size_t>(Slot::softenedDetail) + 1> m_fixed;
    struct NumberKeyHash {
        size_t operator()(const std::pair<int, int64_t> &key) const noexcept
        {
            return qHashMulti(0, key.first, key.second);
        }
    };

    std::unordered_map<std::pair<int, int64_t>, QString, NumberKeyHash> m_byNumber;
    // Keyed by lyric and detail texts, so hashed as TextHash does.
    std::unordered_map<std::pair<int, QString>, QString, TextHash> m_byText;
};

} // namespace orvel
