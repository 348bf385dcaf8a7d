#pragma once
#include <QString>
#include <QStringList>

namespace orvel {

// What the mora reader made of a lyric: the phonemes of each mora read
// (space-separated, or "ー" for a long-vowel mark), the part of the
// normalised lyric it consumed, and the unread remainder.
struct KanaReading {
    QStringList morae;
    QString read;
    QString rest;

    friend bool operator==(const KanaReading &, const KanaReading &) = default;
};

} // namespace orvel
