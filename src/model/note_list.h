#pragma once
#include "model/note_event.h"

#include <QList>

#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace orvel {

// The notes of a track: a list of NoteEvent kept in implicitly shared chunks
// of `chunkSize` notes. Copying the list shares every chunk; changing a note
// copies only the chunk that holds it (and the short list of chunk handles),
// so an edit of one note in a 12,000-note track copies 256 notes, not all.
//
// The interface is the part of QList the program uses. Every chunk but the
// last holds exactly `chunkSize` notes and no chunk is empty, so a position
// finds its note by a shift and a mask. Inserting or removing in the middle
// rebuilds the chunks from that position on.
//
// Non-const access (operator[], first(), a non-const iterator) copies the
// chunk it reaches when that chunk is shared; read through a const list (or
// std::as_const) where nothing is changed.
class NoteList {
public:
    static constexpr qsizetype chunkShift = 8;
    static constexpr qsizetype chunkSize = qsizetype(1) << chunkShift;

    template <bool IsConst>
    class Iterator {
        using List = std::conditional_t<IsConst, const NoteList, NoteList>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = NoteEvent;
        using difference_type = qsizetype;
        using reference = std::conditional_t<IsConst, const NoteEvent &, NoteEvent &>;
        using pointer = std::conditional_t<IsConst, const NoteEvent *, NoteEvent *>;

        Iterator() = default;
        Iterator(List *list, qsizetype index) : m_list(list), m_index(index) {}
        // A non-const iterator converts to a const one.
        template <bool OtherConst, typename = std::enable_if_t<IsConst && !OtherConst>>
        Iterator(const Iterator<OtherConst> &other) : m_list(other.m_list), m_index(other.m_index) {}

        reference operator*() const { return (*m_list)[m_index]; }
        pointer operator->() const { return &(*m_list)[m_index]; }
        reference operator[](difference_type n) const { return (*m_list)[m_index + n]; }

        Iterator &operator++() { ++m_index; return *this; }
        Iterator operator++(int) { Iterator old = *this; ++m_index; return old; }
        Iterator &operator--() { --m_index; return *this; }
        Iterator operator--(int) { Iterator old = *this; --m_index; return old; }
        Iterator &operator+=(difference_type n) { m_index += n; return *this; }
        Iterator &operator-=(difference_type n) { m_index -= n; return *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator &a, const Iterator &b) { return a.m_index - b.m_index; }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.m_index == b.m_index; }
        friend std::strong_ordering operator<=>(const Iterator &a, const Iterator &b)
        {
            return a.m_index <=> b.m_index;
        }

        qsizetype index() const { return m_index; }

    private:
        template <bool>
        friend class Iterator;
        List *m_list = nullptr;
        qsizetype m_index = 0;
    };

    using value_type = NoteEvent;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = NoteEvent &;
    using const_reference = const NoteEvent &;
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    NoteList() = default;
    NoteList(std::initializer_list<NoteEvent> notes);
    // From a plain list, so that built note lists can be stored in a track.
    NoteList(const QList<NoteEvent> &notes);
    template <typename InputIterator>
    NoteList(InputIterator first, InputIterator last)
    {
        for (; first != last; ++first)
            append(*first);
    }

    // The notes as one contiguous list (a copy of every note handle).
    QList<NoteEvent> toList() const;
    // Holds `notes` from now on. A chunk whose notes all stay as they were
    // is kept, still shared with the copies that share it: an edit made on
    // a plain list and stored back costs memory only where it changed notes.
    void replaceWith(const QList<NoteEvent> &notes);

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    qsizetype length() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool empty() const { return m_size == 0; }

    const NoteEvent &at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_chunks.at(i >> chunkShift).at(i & (chunkSize - 1));
    }
    const NoteEvent &operator[](qsizetype i) const { return at(i); }
    NoteEvent &operator[](qsizetype i)
    {
        Q_ASSERT(i >= 0 && i < m_size);
        return m_chunks[i >> chunkShift][i & (chunkSize - 1)];
    }
    const NoteEvent &first() const { return at(0); }
    NoteEvent &first() { return (*this)[0]; }
    const NoteEvent &constFirst() const { return at(0); }
    const NoteEvent &last() const { return at(m_size - 1); }
    NoteEvent &last() { return (*this)[m_size - 1]; }
    const NoteEvent &constLast() const { return at(m_size - 1); }
    const NoteEvent &front() const { return first(); }
    NoteEvent &front() { return first(); }
    const NoteEvent &back() const { return last(); }
    NoteEvent &back() { return last(); }
    // The note at i, or `fallback` outside the list.
    NoteEvent value(qsizetype i, const NoteEvent &fallback = {}) const
    {
        return i >= 0 && i < m_size ? at(i) : fallback;
    }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, m_size}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_size}; }
    const_iterator cbegin() const { return {this, 0}; }
    const_iterator cend() const { return {this, m_size}; }
    const_iterator constBegin() const { return {this, 0}; }
    const_iterator constEnd() const { return {this, m_size}; }

    void append(const NoteEvent &note);
    void append(NoteEvent &&note);
    void append(const NoteList &notes);
    void append(const QList<NoteEvent> &notes);
    void append(QList<NoteEvent> &&notes);
    void push_back(const NoteEvent &note) { append(note); }
    void push_back(NoteEvent &&note) { append(std::move(note)); }
    NoteList &operator<<(const NoteEvent &note) { append(note); return *this; }
    NoteList &operator+=(const NoteEvent &note) { append(note); return *this; }
    NoteList &operator+=(const NoteList &notes) { append(notes); return *this; }

    void insert(qsizetype i, const NoteEvent &note);
    iterator insert(const_iterator before, const NoteEvent &note)
    {
        insert(before.index(), note);
        return {this, before.index()};
    }
    void removeAt(qsizetype i) { remove(i, 1); }
    // Removes `n` notes from position i.
    void remove(qsizetype i, qsizetype n = 1);
    void removeFirst() { remove(0, 1); }
    void removeLast() { remove(m_size - 1, 1); }
    NoteEvent takeAt(qsizetype i);
    NoteEvent takeFirst() { return takeAt(0); }
    NoteEvent takeLast() { return takeAt(m_size - 1); }
    iterator erase(const_iterator position) { return erase(position, position + 1); }
    iterator erase(const_iterator first, const_iterator last);
    // Removes every note `predicate` accepts, keeping the others in order;
    // returns how many went. Chunks before the first removed note stay shared.
    template <typename Predicate>
    qsizetype removeIf(Predicate predicate)
    {
        qsizetype firstRemoved = 0;
        while (firstRemoved < m_size && !predicate(at(firstRemoved)))
            ++firstRemoved;
        if (firstRemoved == m_size)
            return 0;
        const qsizetype before = m_size;
        QList<NoteEvent> kept = takeFrom(firstRemoved + 1);
        kept.removeIf([&predicate](const NoteEvent &note) { return predicate(note); });
        truncate(firstRemoved);
        append(std::move(kept));
        return before - m_size;
    }

    // The notes from `position`, `length` of them (all to the end when negative).
    NoteList mid(qsizetype position, qsizetype length = -1) const;
    qsizetype indexOf(const NoteEvent &note, qsizetype from = 0) const;
    bool contains(const NoteEvent &note) const { return indexOf(note) >= 0; }

    void reserve(qsizetype size);
    void clear();

    // The chunks the notes are kept in, for a cache that keeps a figure per
    // chunk: after an edit it walks again only the chunks that are not the
    // very ones it saw (QList::isSharedWith), while it holds a copy of the
    // list it saw, which keeps those chunks from being written in place.
    qsizetype chunkCount() const { return m_chunks.size(); }
    const QList<NoteEvent> &chunk(qsizetype c) const { return m_chunks.at(c); }

    // Whether both lists hold the very same chunks, and so the same notes,
    // found without comparing a note: true for a copy until either side
    // writes, false for equal notes stored apart.
    bool isSharedWith(const NoteList &other) const;

    friend bool operator==(const NoteList &a, const NoteList &b);
    friend bool operator==(const NoteList &a, const QList<NoteEvent> &b);

private:
    // Takes the notes from `position` on out of the list: moved where this
    // list alone holds their chunk, copied where it shares it.
    QList<NoteEvent> takeFrom(qsizetype position);
    // Drops every note from `position` on.
    void truncate(qsizetype position);
    QList<NoteEvent> &openChunkForAppend();
    // Appends `count` notes chunk by chunk: `fill(chunk, from, n)` puts
    // notes from..from+n-1 at the end of `chunk`.
    template <typename Fill> void appendInChunks(qsizetype count, Fill fill);

    QList<QList<NoteEvent>> m_chunks;
    qsizetype m_size = 0;
};

} // namespace orvel
