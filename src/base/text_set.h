#pragma once
// A constant-ish set of short texts (characters, marks, words) asked about
// once or more per note. Hashed with TextHash rather than Qt's string hash
// (see there), and searched with a view, so a character of a lyric is looked
// up without being copied.
#include "base/text_hash.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <initializer_list>
#include <unordered_set>

namespace orvel {

class TextSet {
public:
    TextSet() = default;
    TextSet(std::initializer_list<QString> texts);
    explicit TextSet(const QStringList &texts);

    bool contains(QStringView text) const { return m_texts.find(text) != m_texts.end(); }
    void insert(const QString &text) { m_texts.insert(text); }
    qsizetype size() const { return static_cast<qsizetype>(m_texts.size()); }
    bool isEmpty() const { return m_texts.empty(); }
    // The texts in no particular order.
    QStringList values() const;

    auto begin() const { return m_texts.begin(); }
    auto end() const { return m_texts.end(); }

private:
    std::unordered_set<QString, TextHash, std::equal_to<>> m_texts;
};

} // namespace orvel
