#pragma once
// The phonemes of a lyric joined from pieces, counted as the pieces come:
// always LyricAnalysis::phonemeCount of the text joined so far, while each
// piece costs in step with its own length. Thousands of lyric events on one
// note that never end the kana reading (long vowel marks, zero-width
// spaces, lone voicing marks) would otherwise each read the whole text.
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

class JoinedLyricPhonemes {
  public:
    // The count of the text joined so far with `next` after it. The join is
    // kept until the next call, for joinTried.
    int countWith(const QString &next);
    // Joins the piece last given to countWith.
    void joinTried();
    void join(const QString &piece);
    // The count of the text joined so far.
    int count() const;

    // The marks of one combining class kept after the last starter. No
    // character decomposes into this many scalars, so a mark of a class past
    // this many never composes with the starter, whatever comes after it;
    // the last one kept stays, and blocks every later mark of its class as
    // the ones left out would. The reading stops at the first mark left.
    static constexpr int marksKeptPerClass = 8;

  private:
    // What the kana reading has made of the normalised text given to it so
    // far: the leading trim characters are gone, trailing ones wait for
    // what follows them, and a kana that may pair with the next waits too.
    struct Reading {
        bool started = false;            // a scalar past the leading trim characters came
        std::optional<char32_t> trimmed; // the first trim character since the last other
        std::optional<char32_t> pairing; // a kana that may read with the next as one mora
        int64_t phonemes = 0;
        bool stopped = false;            // at a scalar the reading never reads: the count stands
        bool longVowel = false;          // a "ー" came
        bool otherThanLongVowel = false; // a scalar other than "ー" and "’" came

        void take(char32_t scalar);
        int finished() const;

      private:
        void read(char32_t scalar);
        void readAlone(char32_t scalar);
    };

    struct State {
        // A lyric holding a combining mark is read composed, the whole of it.
        bool composed = false;
        // What may still change with the next piece. Composed: the last
        // starter with the marks after it, canonically composed. Otherwise
        // a high surrogate the next piece may complete.
        QString tail;
        Reading reading;

        void feed(QStringView piece);
        int count() const;
    };

    static State stateOf(QStringView text, bool composed);

    State m_state;
    // The whole text while it is read uncomposed: its first combining mark
    // has it read again, composed, once.
    QString m_text;
    std::optional<State> m_tried;
    QString m_triedPiece;
};

} // namespace orvel
