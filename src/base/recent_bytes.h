#pragma once
// A small table of values remembered by the bytes they were made from, for
// readers that meet the same few texts thousands of times (a song's
// syllables): a slot chosen by a cheap mix of the bytes, compared in full,
// so a repeat is found without hashing them, which costs more than the rest
// of a note on some processors. A slot keeps the latest bytes that meet in
// it; the bytes must outlive the table.
#include <QByteArrayView>

#include <array>
#include <cstddef>
#include <utility>

namespace orvel {

template <typename Value, size_t Slots = 64> class RecentBytes {
  public:
    // The value remembered for these bytes, or null.
    const Value *find(QByteArrayView bytes) const
    {
        const Slot &slot = m_slots[slotOf(bytes)];
        return !slot.bytes.isNull() && slot.bytes == bytes ? &slot.value : nullptr;
    }

    void remember(QByteArrayView bytes, Value value)
    {
        m_slots[slotOf(bytes)] = {bytes, std::move(value)};
    }

  private:
    struct Slot {
        QByteArrayView bytes;
        Value value{};
    };

    static size_t slotOf(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return 0;
        const auto last = static_cast<unsigned char>(bytes.back());
        const auto middle = static_cast<unsigned char>(bytes[bytes.size() / 2]);
        return (last * 31u + middle + static_cast<size_t>(bytes.size())) % Slots;
    }

    std::array<Slot, Slots> m_slots;
};

} // namespace orvel
