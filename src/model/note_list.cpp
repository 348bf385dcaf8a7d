/*
 * Stores a track's notes as a list of chunks, so that an edit touches only some of them and copies
 * go on sharing the rest. Every chunk but the last is full, the last is never empty, and m_size is
 * the total; index arithmetic and comparison depend on this. Appending fills the last chunk before
 * it opens another, while insert() and remove() cut the tail off with takeFrom() and append it
 * again, which refills the chunks without gaps.
 */
#include "model/note_list.h"

#include <algorithm>
#include <iterator>

namespace orvel {

NoteList::NoteList(std::initializer_list<NoteEvent> notes)
{
    reserve(qsizetype(notes.size()));
    for (const NoteEvent &note : notes)
        append(note);
}

NoteList::NoteList(const QList<NoteEvent> &notes)
{
    append(notes);
}

QList<NoteEvent> NoteList::toList() const
{
    if (m_chunks.size() == 1)
        return m_chunks.constFirst(); // shares the one chunk
    QList<NoteEvent> notes;
    notes.reserve(m_size);
    for (const QList<NoteEvent> &chunk : m_chunks)
        notes.append(chunk);
    return notes;
}

// Splits `count` notes over the chunks; `fill` must add exactly the n notes from index `from` to
// the chunk it gets. If the last chunk holds 200 of 256, 100 more notes go in as 56 and then 44.
template <typename Fill> void NoteList::appendInChunks(qsizetype count, Fill fill)
{
    qsizetype from = 0;
    while (from < count) {
        QList<NoteEvent> &chunk = openChunkForAppend();
        const qsizetype n = std::min(chunkSize - chunk.size(), count - from);
        fill(chunk, from, n);
        from += n;
        m_size += n;
    }
}

void NoteList::append(QList<NoteEvent> &&notes)
{
    // Notes shared with another list cannot be moved out: begin() would first copy them all, so
    // the copying overload takes over.
    if (!notes.isDetached()) {
        append(std::as_const(notes));
        return;
    }
    appendInChunks(notes.size(), [&notes](QList<NoteEvent> &chunk, qsizetype from, qsizetype n) {
        std::move(notes.begin() + from, notes.begin() + from + n, std::back_inserter(chunk));
    });
    notes.clear();
}

void NoteList::replaceWith(const QList<NoteEvent> &notes)
{
    // Rounds up: 600 notes need (600 + 255) >> 8 = 3 chunks, the last with 88.
    const qsizetype chunkCount = (notes.size() + chunkSize - 1) >> chunkShift;
    m_chunks.resize(std::min(m_chunks.size(), chunkCount));
    for (qsizetype c = 0; c < chunkCount; ++c) {
        const qsizetype from = c << chunkShift;
        const qsizetype n = std::min(chunkSize, notes.size() - from);
        if (c < m_chunks.size()) {
            const QList<NoteEvent> &held = std::as_const(m_chunks).at(c);
            // An equal chunk is left as it is and so stays shared with other copies of the list;
            // as_const above keeps the comparison itself from detaching it.
            if (held.size() == n && std::equal(held.cbegin(), held.cend(), notes.cbegin() + from))
                continue;
            m_chunks[c] = notes.sliced(from, n);
        } else {
            m_chunks.append(notes.sliced(from, n));
        }
    }
    m_size = notes.size();
}

QList<NoteEvent> &NoteList::openChunkForAppend()
{
    if (m_chunks.isEmpty() || m_chunks.constLast().size() == chunkSize) {
        m_chunks.append(QList<NoteEvent>());
        m_chunks.last().reserve(chunkSize);
    }
    return m_chunks.last();
}

void NoteList::append(const NoteEvent &note)
{
    openChunkForAppend().append(note);
    ++m_size;
}

void NoteList::append(NoteEvent &&note)
{
    openChunkForAppend().append(std::move(note));
    ++m_size;
}

void NoteList::append(const NoteList &notes)
{
    if (isEmpty()) {
        *this = notes; // shares every chunk
        return;
    }
    for (const QList<NoteEvent> &chunk : notes.m_chunks)
        append(chunk);
}

void NoteList::append(const QList<NoteEvent> &notes)
{
    appendInChunks(notes.size(), [&notes](QList<NoteEvent> &chunk, qsizetype from, qsizetype n) {
        chunk.append(notes.sliced(from, n));
    });
}

QList<NoteEvent> NoteList::takeFrom(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    QList<NoteEvent> tail;
    tail.reserve(m_size - position);
    // Moving a note leaves its lyric's reference count alone; copying it
    // touches every text the note holds, wherever in memory that lies.
    const bool chunkListOwned = m_chunks.isDetached();
    for (qsizetype c = position >> chunkShift; c < m_chunks.size(); ++c) {
        const qsizetype from = c == (position >> chunkShift) ? (position & (chunkSize - 1)) : 0;
        // Both the chunk list and this chunk must be unshared, because write access to shared data
        // would detach it and copy every note before the move.
        if (chunkListOwned && m_chunks.at(c).isDetached()) {
            QList<NoteEvent> &chunk = m_chunks[c];
            std::move(chunk.begin() + from, chunk.end(), std::back_inserter(tail));
        } else {
            const QList<NoteEvent> &chunk = m_chunks.at(c);
            tail.append(chunk.sliced(from));
        }
    }
    // Notes that were moved from still sit in their chunks until this drops them.
    truncate(position);
    return tail;
}

void NoteList::truncate(qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    const qsizetype keptChunks = position >> chunkShift;
    // Cutting at 600 keeps 2 full chunks and 88 notes of the third; cutting at 512 keeps 2 and
    // leaves no empty chunk behind.
    const qsizetype keptInChunk = position & (chunkSize - 1);
    if (keptInChunk > 0) {
        m_chunks.resize(keptChunks + 1);
        m_chunks.last().resize(keptInChunk);
    } else {
        m_chunks.resize(keptChunks);
    }
    m_size = position;
}

void NoteList::insert(qsizetype i, const NoteEvent &note)
{
    Q_ASSERT(i >= 0 && i <= m_size);
    if (i >= m_size) {
        append(note);
        return;
    }
    // Only the chunk that holds position i and those after it are rewritten; the earlier ones stay
    // shared with other copies.
    QList<NoteEvent> tail = takeFrom(i);
    append(note);
    append(std::move(tail));
}

void NoteList::remove(qsizetype i, qsizetype n)
{
    Q_ASSERT(i >= 0 && n >= 0 && i + n <= m_size);
    if (n <= 0)
        return;
    // The tail is taken before the cut, which would otherwise discard it. For remove(300, 10) it
    // starts at 310, and chunk 0 is untouched.
    QList<NoteEvent> tail = takeFrom(i + n);
    truncate(i);
    append(std::move(tail));
}

NoteEvent NoteList::takeAt(qsizetype i)
{
    NoteEvent note = at(i);
    removeAt(i);
    return note;
}

NoteList::iterator NoteList::erase(const_iterator first, const_iterator last)
{
    const qsizetype from = first.index();
    remove(from, last.index() - from);
    // The index now belongs to the first note after the removed ones, or to the end.
    return {this, from};
}

NoteList NoteList::mid(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, m_size);
    const qsizetype end = length < 0 ? m_size : std::min(m_size, position + length);
    if (position == 0 && end == m_size)
        return *this;
    NoteList notes;
    notes.reserve(end - position);
    for (qsizetype k = position; k < end; ++k)
        notes.append(at(k));
    return notes;
}

qsizetype NoteList::indexOf(const NoteEvent &note, qsizetype from) const
{
    // A negative `from` starts at 0, where QList would count from the end.
    for (qsizetype k = std::max<qsizetype>(from, 0); k < m_size; ++k) {
        if (at(k) == note)
            return k;
    }
    return -1;
}

void NoteList::reserve(qsizetype size)
{
    // Makes room for chunks only; a chunk reserves space for its own notes when it is opened.
    m_chunks.reserve((size + chunkSize - 1) >> chunkShift);
}

void NoteList::clear()
{
    m_chunks.clear();
    m_size = 0;
}

// Compares sizes and addresses, never notes, so false does not mean that the contents differ.
bool NoteList::isSharedWith(const NoteList &other) const
{
    if (m_size != other.m_size || m_chunks.size() != other.m_chunks.size())
        return false;
    if (m_chunks.isSharedWith(other.m_chunks))
        return true;
    for (qsizetype c = 0; c < m_chunks.size(); ++c) {
        if (!m_chunks.at(c).isSharedWith(other.m_chunks.at(c)))
            return false;
    }
    return true;
}

bool operator==(const NoteList &a, const NoteList &b)
{
    if (a.m_size != b.m_size)
        return false;
    // Equal sizes imply the same chunk boundaries, so chunks can be compared in pairs, and a
    // shared chunk is settled by its address alone.
    for (qsizetype c = 0; c < a.m_chunks.size(); ++c) {
        const QList<NoteEvent> &x = a.m_chunks.at(c);
        const QList<NoteEvent> &y = b.m_chunks.at(c);
        if (x.constData() != y.constData() && x != y)
            return false;
    }
    return true;
}

bool operator==(const NoteList &a, const QList<NoteEvent> &b)
{
    if (a.size() != b.size())
        return false;
    return std::equal(a.cbegin(), a.cend(), b.cbegin());
}

} // namespace orvel
