#include "base/text_hash.h"

#include <QHashSeed>

#include <bit>
#include <cstdint>
#include <cstring>

namespace orvel {

namespace {

uint64_t processSeed()
{
    static const uint64_t seed = static_cast<uint64_t>(QHashSeed::globalSeed()) ^ 0x9E3779B97F4A7C15ull;
    return seed;
}

// Final avalanche of a 64-bit state (the murmur3 finaliser), so texts that
// differ only in their last unit still spread over the whole word.
uint64_t mixed(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// Four UTF-16 units at a time, one multiplication each; the translation
// keys are sentences, the lyrics a character or three.
uint64_t unitsHash(QStringView text, uint64_t h)
{
    constexpr uint64_t factor = 0x517CC1B727220A95ull;
    const auto step = [](uint64_t state, uint64_t word) { return (std::rotl(state, 5) ^ word) * factor; };
    const char16_t *units = text.utf16();
    size_t left = static_cast<size_t>(text.size());
    h = step(h, left);
    for (; left >= 4; left -= 4, units += 4) {
        uint64_t word;
        std::memcpy(&word, units, sizeof word);
        h = step(h, word);
    }
    // The last units are gathered in a register: copying them into a word
    // in memory and reading it back stalls the load on the narrower stores.
    uint64_t tail = 0;
    for (size_t i = 0; i < left; ++i)
        tail |= static_cast<uint64_t>(units[i]) << (16 * i);
    return step(h, tail);
}

} // namespace

size_t TextHash::operator()(QStringView text) const noexcept
{
    return static_cast<size_t>(mixed(unitsHash(text, processSeed())));
}

size_t TextHash::operator()(const std::pair<int, QString> &key) const noexcept
{
    const uint64_t start = processSeed() ^ (static_cast<uint64_t>(static_cast<uint32_t>(key.first)) << 32);
    return static_cast<size_t>(mixed(unitsHash(key.second, start)));
}

} // namespace orvel
