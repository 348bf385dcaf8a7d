#include "editor/pictures/photo_row_shrinker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orvel {

namespace {

// Down the picture a source row is weighted in 15 bits, and a channel's sum
// (within 255 << 15) is kept in 32 bits; each finished sum is brought down
// to 7 bits below the point, which fits signed 16 bits. Across, those are
// weighted in 14 bits, so a pixel's sum stays within signed 32 bits.
// Together 21 bits of scale.
constexpr int kDownBits = 15;
constexpr int kDownKeptBits = 7;
constexpr int kAcrossBits = 14;
constexpr int kScaleBits = kDownKeptBits + kAcrossBits;
constexpr quint32 kHalf = 1u << (kScaleBits - 1);

} // namespace

PhotoRowShrinker::PhotoRowShrinker(QSize source, QSize target)
    : m_source(source), m_target(target),
      m_across(areaTaps(source.width(), target.width(), kAcrossBits, true)),
      m_down(areaTaps(source.height(), target.height(), kDownBits, false))
{
    Q_ASSERT(target.width() >= 1 && target.height() >= 1);
    Q_ASSERT(target.width() <= source.width() && target.height() <= source.height());
    m_current.assign(size_t(source.width()) * 4, 0);
    m_next.assign(size_t(source.width()) * 4, 0);
    m_row.assign(size_t(source.width() + m_across.span) * 4, 0);
}

PhotoRowShrinker::Taps PhotoRowShrinker::areaTaps(int source, int target, int bits, bool padded)
{
    // Target pixel i covers the source stretch [i x step, (i + 1) x step),
    // which touches at most ceil(step) + 1 source pixels.
    Taps taps;
    const double step = double(source) / double(target);
    const int touched = int(std::ceil(step)) + 1;
    // Across, every target pixel reads the same even number of source
    // pixels, two at a time; the ones past its stretch weigh nothing.
    taps.span = padded ? (touched + 1) / 2 * 2 : std::min(touched, source);
    taps.first.resize(size_t(target));
    taps.last.resize(size_t(target));
    taps.weights.assign(size_t(target) * size_t(taps.span), 0);
    const int whole = 1 << bits;
    for (int i = 0; i < target; ++i) {
        const double from = i * step;
        const double to = std::min((i + 1) * step, double(source));
        const int firstTouched = std::min(int(std::floor(from)), source - 1);
        const int lastTouched = std::clamp(int(std::ceil(to)) - 1, firstTouched, source - 1);
        // At the right edge the window starts early, to stay in the row.
        const int first =
            padded ? std::max(0, std::min(firstTouched, source - taps.span)) : firstTouched;
        quint16 *weights = taps.weights.data() + size_t(i) * size_t(taps.span);
        int given = 0;
        int heaviest = firstTouched - first;
        double heaviestShare = -1;
        for (int x = firstTouched; x <= lastTouched; ++x) {
            const double share = (std::min(to, double(x + 1)) - std::max(from, double(x))) / step;
            const int weight = int(std::lround(std::max(share, 0.0) * whole));
            weights[x - first] = quint16(weight);
            given += weight;
            if (share > heaviestShare) {
                heaviestShare = share;
                heaviest = x - first;
            }
        }
        // What rounding lost or added goes to the pixel that counts most.
        weights[heaviest] = quint16(weights[heaviest] + whole - given);
        taps.first[size_t(i)] = first;
        taps.last[size_t(i)] = lastTouched;
    }
    return taps;
}

void PhotoRowShrinker::accumulate(std::vector<quint32> &sums, const quint32 *sourceRow,
                                  int weight) const
{
    // Channel by channel over the bytes of the row.
    const auto *bytes = reinterpret_cast<const uchar *>(sourceRow);
    quint32 *sum = sums.data();
    const size_t count = sums.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: widened to 16 bits, multiplied by the weight
    // into low and high halves, which together are the 32-bit products.
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(short(quint16(weight)));
    auto add = [&](__m128i *to, __m128i eight) {
        const __m128i low = _mm_mullo_epi16(eight, w);
        const __m128i high = _mm_mulhi_epu16(eight, w);
        _mm_storeu_si128(to, _mm_add_epi32(_mm_loadu_si128(to), _mm_unpacklo_epi16(low, high)));
        _mm_storeu_si128(to + 1,
                         _mm_add_epi32(_mm_loadu_si128(to + 1), _mm_unpackhi_epi16(low, high)));
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        auto *to = reinterpret_cast<__m128i *>(sum + i);
        add(to, _mm_unpacklo_epi8(sixteen, zero));
        add(to + 2, _mm_unpackhi_epi8(sixteen, zero));
    }
#endif
    const auto w32 = quint32(weight);
    for (; i < count; ++i)
        sum[i] += w32 * bytes[i];
}

void PhotoRowShrinker::finishRow(quint32 *targetRow)
{
    const size_t count = m_current.size();
    const quint32 *sums = m_current.data();
    quint16 *row = m_row.data();
    constexpr int drop = kDownBits - kDownKeptBits;
    const quint32 round = 1u << (drop - 1);
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i rounding = _mm_set1_epi32(int(round));
    for (; i + 8 <= count; i += 8) {
        const auto *from = reinterpret_cast<const __m128i *>(sums + i);
        const __m128i low = _mm_srli_epi32(_mm_add_epi32(_mm_loadu_si128(from), rounding), drop);
        const __m128i high =
            _mm_srli_epi32(_mm_add_epi32(_mm_loadu_si128(from + 1), rounding), drop);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row + i), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i)
        row[i] = quint16((sums[i] + round) >> drop);

    const int span = m_across.span;
    for (int x = 0; x < m_target.width(); ++x) {
        const quint16 *pixels = row + size_t(m_across.first[size_t(x)]) * 4;
        const quint16 *weights = m_across.weights.data() + size_t(x) * size_t(span);
#if defined(__SSE2__)
        // Two source pixels at a time: their channels paired up (blue of
        // one, blue of the other, green, ...) and multiplied by the pair of
        // weights in one step, the four channels side by side.
        __m128i sum = _mm_set1_epi32(int(kHalf));
        for (int k = 0; k < span; k += 2) {
            const __m128i two = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + k * 4));
            const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            qint32 pair;
            std::memcpy(&pair, weights + k, sizeof pair);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(pair)));
        }
        sum = _mm_srli_epi32(sum, kScaleBits);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), sum);
        targetRow[x] = 0xff000000u | quint32(_mm_cvtsi128_si32(bytes));
#else
        quint32 sum[4] = {kHalf, kHalf, kHalf, kHalf};
        for (int k = 0; k < span; ++k) {
            for (int c = 0; c < 4; ++c)
                sum[c] += quint32(weights[k]) * quint32(pixels[k * 4 + c]);
        }
        // The channels in the order of a pixel's bytes in memory.
        quint32 pixel = 0;
        auto *bytes = reinterpret_cast<uchar *>(&pixel);
        for (int c = 0; c < 4; ++c)
            bytes[c] = uchar(sum[c] >> kScaleBits);
        targetRow[x] = 0xff000000u | pixel;
#endif
    }
}

bool PhotoRowShrinker::addRow(const quint32 *sourceRow, quint32 *targetRow)
{
    if (m_targetY >= m_target.height() || m_sourceY >= m_source.height())
        return false;
    const int y = m_sourceY++;
    const int span = m_down.span;
    auto weightIn = [&](int row) -> int {
        const int at = y - m_down.first[size_t(row)];
        return at >= 0 && at < span ? m_down.weights[size_t(row) * size_t(span) + size_t(at)] : 0;
    };
    if (const int weight = weightIn(m_targetY))
        accumulate(m_current, sourceRow, weight);
    if (m_targetY + 1 < m_target.height()) {
        if (const int weight = weightIn(m_targetY + 1))
            accumulate(m_next, sourceRow, weight);
    }
    if (y < m_down.last[size_t(m_targetY)])
        return false;
    finishRow(targetRow);
    std::swap(m_current, m_next);
    std::fill(m_next.begin(), m_next.end(), 0u);
    ++m_targetY;
    return true;
}

} // namespace orvel
