#pragma once
// A table keyed by short texts (kana, phoneme groups, words) read once or
// more per note. Hashed with TextHash rather than Qt's string hash (see
// there) and searched with a view. Inserting a key that is present replaces
// its value, as QHash does.
#include "base/text_hash.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace orvel {

template <typename Value> class TextMap {
public:
    TextMap() = default;
    TextMap(std::initializer_list<std::pair<QString, Value>> entries)
    {
        for (const auto &[key, value] : entries)
            insert(key, value);
    }

    bool contains(QStringView key) const { return m_entries.find(key) != m_entries.end(); }
    // The value of the key, or null when absent.
    const Value *find(QStringView key) const
    {
        const auto found = m_entries.find(key);
        return found == m_entries.end() ? nullptr : &found->second;
    }
    Value value(QStringView key, const Value &fallback = Value()) const
    {
        const Value *found = find(key);
        return found ? *found : fallback;
    }
    void insert(const QString &key, Value value) { m_entries.insert_or_assign(key, std::move(value)); }
    // The key's value, entered as Value() when absent.
    Value &operator[](const QString &key) { return m_entries[key]; }
    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The keys in no particular order.
    QStringList keys() const
    {
        QStringList out;
        out.reserve(size());
        for (const auto &entry : m_entries)
            out.append(entry.first);
        return out;
    }

    // Entries as (key, value) pairs in no particular order.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    friend bool operator==(const TextMap &, const TextMap &) = default;

private:
    std::unordered_map<QString, Value, TextHash, std::equal_to<>> m_entries;
};

} // namespace orvel
