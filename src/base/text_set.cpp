/*
 * Builds the set from a list, merging duplicates, and copies it back out as a list.
 */
#include "base/text_set.h"

namespace orvel {

TextSet::TextSet(std::initializer_list<QString> texts)
    : m_texts(texts)
{
}

TextSet::TextSet(const QStringList &texts)
    : m_texts(texts.cbegin(), texts.cend())
{
}

QStringList TextSet::values() const
{
    return QStringList(m_texts.cbegin(), m_texts.cend());
}

} // namespace orvel
