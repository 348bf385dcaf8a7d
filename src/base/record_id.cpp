/*
 * Makes ids from a generator each thread owns, so threads share no state and need no lock.
 */
#include "base/record_id.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>
#include <random>

namespace orvel {

namespace {

std::mt19937_64 seededGenerator()
{
    // 256 bits from the system, which the seed sequence spreads over the generator's much larger
    // state.
    std::array<uint32_t, 8> seed{};
    QRandomGenerator::system()->fillRange(seed.data(), qsizetype(seed.size()));
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937_64(sequence);
}

} // namespace

QUuid RecordID::make()
{
    thread_local std::mt19937_64 generator = seededGenerator();
    // Two draws give 128 bits; version and variant replace six, leaving 122 random.
    const uint64_t high = generator();
    const uint64_t low = generator();
    // Version 4 in the time-high field, the RFC 4122 variant in the clock sequence.
    return QUuid(uint(high >> 32), ushort(high >> 16), ushort((high & 0x0FFF) | 0x4000),
                 uchar(((low >> 56) & 0x3F) | 0x80), uchar(low >> 48), uchar(low >> 40),
                 uchar(low >> 32), uchar(low >> 24), uchar(low >> 16), uchar(low >> 8),
                 uchar(low));
}

} // namespace orvel
