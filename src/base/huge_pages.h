#pragma once

#include <QList>

#include <cstddef>
#include <type_traits>
#include <utility>

namespace orvel {

// A large song's lists, texts and bitmaps are tens of megabytes of fresh
// memory, and touching it one small page at a time costs more than the work
// done in it. Asking for huge pages (where the system hands them out on
// request) makes that a few dozen faults. Only advice: where it is refused,
// or the room holds fewer than four huge pages, nothing changes.
struct HugePages {
    HugePages() = delete;

    // For the whole huge pages inside the bytes, before they are written.
    static void prefer(void *data, size_t bytes);

    // Room for `count` items in all, asked for in huge pages. The items
    // already there are moved into the new room, where QList::reserve would
    // copy each of them.
    template <typename T> static void reserve(QList<T> &list, qsizetype count)
    {
        static_assert(std::is_nothrow_move_constructible_v<T>,
                      "the items are moved, not copied, into the larger room");
        if (count <= list.capacity())
            return;
        QList<T> grown;
        grown.reserve(count);
        prefer(grown.data(), size_t(grown.capacity()) * sizeof(T));
        grown.append(std::move(list));
        list = std::move(grown);
    }

    // Appends to a list that may grow large. Once full at a few megabytes it
    // grows to twice its room, as it would anyway, but in huge pages.
    template <typename T> static void append(QList<T> &list, T &&value)
    {
        if (list.size() == list.capacity() && size_t(list.size()) * sizeof(T) >= grownFrom)
            reserve(list, 2 * list.capacity());
        list.append(std::move(value));
    }

  private:
    static constexpr size_t grownFrom = size_t(4) << 20;
};

} // namespace orvel
