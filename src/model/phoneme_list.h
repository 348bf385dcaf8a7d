#pragma once

#include "model/phoneme.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// NEUTRINO's phoneme timing file ("timing.lab"): one line per phoneme,
// "start end symbol" with times in 100 ns units. The user moves phoneme
// boundaries in the editor and the list is written back for the next
// synthesis, so the writer keeps to the one spelling NEUTRINO reads.
class PhonemeList
{
public:
    // A larger file is refused unread; a real one is a few hundred kilobytes.
    static constexpr int64_t maxFileBytes = 16'777'216;

    QList<Phoneme> phonemes;

    // Reads the file at `path`; none when it cannot be read as UTF-8, is
    // not a regular file, is above maxFileBytes or holds no usable line. Skipped lines, unknown symbols and a list of
    // only silences are reported in the log.
    static std::optional<PhonemeList> load(const QString &path);
    static std::optional<PhonemeList> fromBytes(const QByteArray &bytes);

    // Replaces the file at `path` atomically; false when that failed.
    bool write(const QString &path) const;
    QByteArray toBytes() const;

    // The phonemes that overlap the range (seconds), in list order; one
    // that only touches the range at an end is left out.
    QList<Phoneme> phonemesInRange(double fromSec, double toSec) const;

    friend bool operator==(const PhonemeList &, const PhonemeList &) = default;
};

} // namespace orvel
