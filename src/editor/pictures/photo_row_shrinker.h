#pragma once

#include <QSize>
#include <QtGlobal>

#include <vector>

namespace orvel {

// Shrinks a picture while its rows arrive from a decoder, so the full-size
// picture never has to be held: each pixel of the result is the average of
// the source area it covers (area averaging keeps a photo's detail without
// the aliasing of fewer samples). Pixels are 32-bit words 0xAARRGGBB, as in
// an RGB32 bitmap; the source's alpha byte is ignored and the result is
// opaque. The result is never larger than the source on either side.
class PhotoRowShrinker {
  public:
    PhotoRowShrinker(QSize source, QSize target);

    // Takes the next source row (source width pixels; rows top to bottom).
    // When that row completes a row of the result, writes it (target width
    // pixels) to `targetRow` and returns true. A source row completes at
    // most one row, since the result is no taller than the source.
    bool addRow(const quint32 *sourceRow, quint32 *targetRow);

  private:
    // Which source pixels make up each target pixel along one side, and with
    // which weights (summing to 1 << bits for every target pixel).
    struct Taps {
        std::vector<int> first;
        std::vector<int> last;
        std::vector<quint16> weights; // `span` per target pixel, from `first`
        int span = 0;
    };
    static Taps areaTaps(int source, int target, int bits, bool padded);
    void accumulate(std::vector<quint32> &sums, const quint32 *sourceRow, int weight) const;
    void finishRow(quint32 *targetRow);

    QSize m_source;
    QSize m_target;
    Taps m_across;
    Taps m_down;
    // The weighted sums of the rows seen so far for the target row being
    // made, and for the next one (a source row on the border between two
    // target rows counts in both); four channels a pixel.
    std::vector<quint32> m_current;
    std::vector<quint32> m_next;
    // The finished sums of the row being made, in 16 bits, with room past
    // the row's end for the weightless pixels of the last window across.
    std::vector<quint16> m_row;
    int m_sourceY = 0;
    int m_targetY = 0;
};

} // namespace orvel
