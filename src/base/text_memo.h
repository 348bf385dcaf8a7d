#pragma once
// A bounded, per-thread memory of a pure function of a text. Lyrics repeat
// throughout a song (the same kana on note after note), so the score check
// asks the same questions about the same few hundred lyrics again and again;
// remembering the answers makes a check of a long song cost a hash look-up
// per note for most of them.
#include "base/text_hash.h"

#include <QString>

#include <unordered_map>

namespace orvel {

template <typename Value> class TextMemo {
public:
    // The value of `compute` for the text, computed once while remembered.
    template <typename Compute> Value get(const QString &text, Compute compute)
    {
        // Long texts are rare and would only crowd the memory.
        if (text.size() > kLongestKey)
            return compute(text);
        const auto found = m_values.find(text);
        if (found != m_values.end())
            return found->second;
        Value value = compute(text);
        if (m_values.size() >= static_cast<size_t>(kCapacity))
            m_values.clear();
        m_values.emplace(text, value);
        return value;
    }

private:
    static constexpr qsizetype kLongestKey = 64;
    static constexpr qsizetype kCapacity = 4096;
    std::unordered_map<QString, Value, TextHash> m_values;
};

} // namespace orvel
