/*
 * Keeps the pairs in a list in the order their keys first came, and finds a key by scanning until
 * the list is long, then through a hash from key to list position. Once the hash holds anything,
 * lookups ask it alone, so insert() has to add each new key to both.
 */
#include "import/ust/utau_fields.h"

namespace orvel {

namespace {

// Beyond this many keys a linear search would make a damaged section of
// thousands of lines quadratic.
constexpr qsizetype kIndexFrom = 32;

} // namespace

UTAUFields::UTAUFields(std::initializer_list<std::pair<QString, QString>> entries)
{
    for (const auto &[key, value] : entries)
        insert(key, value);
}

qsizetype UTAUFields::indexOf(const QString &key) const
{
    if (!m_index.isEmpty())
        return m_index.value(key, -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key)
            return i;
    }
    return -1;
}

void UTAUFields::insert(const QString &key, const QString &value)
{
    const qsizetype index = indexOf(key);
    if (index >= 0) {
        // The new value takes the old one's place, so positions held in the index stay right.
        m_entries[index].second = value;
        return;
    }
    m_entries.append({key, value});
    if (!m_index.isEmpty()) {
        // Runs from the 33rd key on; the 32nd builds the index for the whole list below.
        m_index.insert(key, m_entries.size() - 1);
    } else if (m_entries.size() == kIndexFrom) {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, i);
    }
}

// The pointer leads into the list, so it must not be used after a later insert() or clear().
const QString *UTAUFields::find(const QString &key) const
{
    const qsizetype index = indexOf(key);
    return index < 0 ? nullptr : &m_entries[index].second;
}

QString UTAUFields::value(const QString &key) const
{
    const QString *found = find(key);
    return found ? *found : QString();
}

void UTAUFields::clear()
{
    m_entries = {};
    m_index = {};
}

} // namespace orvel
