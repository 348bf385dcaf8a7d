#pragma once
// Small text readers shared by the score readers and the lyric toolkit. The
// splitters compare whole characters, so a carriage return followed by a line
// feed is one character and is not a line feed.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <limits>
#include <optional>

namespace orvel {

class TextReaders {
public:
    static constexpr qsizetype kUnlimited = std::numeric_limits<qsizetype>::max();

    // Splits at every character equal to one of the separator characters.
    // At most maxSplits splits are made (the rest stays in the last piece);
    // with omittingEmpty, empty pieces are dropped and do not count as splits.
    static QStringList splitOnCharacters(const QString &text, const QStringList &separators,
                                         qsizetype maxSplits = kUnlimited,
                                         bool omittingEmpty = true);
    static QStringList splitOnBarOrNewline(const QString &text, qsizetype maxSplits = kUnlimited,
                                           bool omittingEmpty = true);
    static QStringList splitOnSpaceOrTab(const QString &text, qsizetype maxSplits = kUnlimited,
                                         bool omittingEmpty = true);

    // An optional sign and at least one ASCII digit, nothing else, within the
    // 64-bit signed range; none otherwise.
    static std::optional<int64_t> parseDecimalInteger(QStringView text);
};

} // namespace orvel
