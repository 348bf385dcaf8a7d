/*
 * Keeps one entry per editor on screen and picks from them the one to take the bundles. Arrivals
 * and key changes are stamped from one growing counter, so successor() can rank entries by
 * comparing numbers, and handOverBundles() then runs the chosen entry's stored function. leave()
 * erases the entry with its stamps, while m_hadEditor stays set, which lets presence() tell an
 * emptied roster from an unused one.
 */
#include "app/editor_roster.h"

namespace orvel {

const EditorRoster::Entry *EditorRoster::find(const QUuid &editor) const
{
    for (const Entry &entry : m_entries) {
        if (entry.editor == editor)
            return &entry;
    }
    return nullptr;
}

EditorRoster::Entry *EditorRoster::find(const QUuid &editor)
{
    // as_const selects the const overload; without it this method would call itself endlessly.
    return const_cast<Entry *>(std::as_const(*this).find(editor));
}

void EditorRoster::arrive(const QUuid &editor, bool isKey, std::function<void()> takeBundles)
{
    m_hadEditor = true;
    Entry *entry = find(editor);
    if (!entry) {
        m_entries.append(Entry());
        entry = &m_entries.last();
        entry->editor = editor;
    }
    // An editor arriving again keeps its entry and its lastKey; only the arrival stamp and the
    // function are replaced.
    entry->arrived = ++m_clock;
    entry->takeBundles = std::move(takeBundles);
    setKey(editor, isKey);
}

void EditorRoster::setKey(const QUuid &editor, bool isKey)
{
    Entry *entry = find(editor);
    if (!entry)
        return;
    if (isKey) {
        // One key window at a time: a deactivation reported late changes
        // nothing of the order.
        for (Entry &other : m_entries)
            other.isKey = false;
        entry->lastKey = ++m_clock;
    }
    entry->isKey = isKey;
}

void EditorRoster::leave(const QUuid &editor)
{
    m_entries.removeIf([&](const Entry &entry) { return entry.editor == editor; });
}

bool EditorRoster::contains(const QUuid &editor) const
{
    return find(editor) != nullptr;
}

EditorRoster::Presence EditorRoster::presence() const
{
    if (!m_entries.isEmpty())
        return Presence::onScreen;
    return m_hadEditor ? Presence::allGone : Presence::noneYet;
}

std::optional<QUuid> EditorRoster::successor() const
{
    const Entry *best = nullptr;
    for (const Entry &entry : m_entries) {
        if (entry.isKey)
            return entry.editor;
        // Stamps are unique, so lastKey ties only at 0, between editors that were never key, and
        // there the later arrival wins.
        if (!best || entry.lastKey > best->lastKey ||
            (entry.lastKey == best->lastKey && entry.arrived > best->arrived))
            best = &entry;
    }
    return best ? std::optional<QUuid>(best->editor) : std::nullopt;
}

bool EditorRoster::handOverBundles() const
{
    const std::optional<QUuid> next = successor();
    // find() below can't return null, because successor() has just read this id from the same
    // list.
    if (!next)
        return false;
    // A copy: registering may end up changing the roster.
    const std::function<void()> take = find(*next)->takeBundles;
    if (take)
        take();
    return true;
}

} // namespace orvel
