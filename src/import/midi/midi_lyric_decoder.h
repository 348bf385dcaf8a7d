#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace orvel {

// Decides, once per file, how the bare bytes of its lyric and text events
// become text: each string is read as UTF-8, CP932 or Shift_JIS, unless the
// file as a whole reads better as EUC-JP; strings whose reading could not
// be confirmed are marked. Nothing is trimmed or dropped here.
class MIDILyricDecoder {
  public:
    struct Decoded {
        // One per input string, at the same index; absent when no encoding reads it.
        QList<std::optional<QString>> texts;
        // Indices whose text is present but may be garbled.
        QSet<qsizetype> unconfirmed;
    };

    MIDILyricDecoder() = delete;

    static Decoded decodeLyricBytes(const QList<QByteArray> &strings);

    // Half-width punctuation or control characters, or half-width katakana
    // mixed with other non-ASCII characters: the marks of a wrong guess.
    static bool looksGarbled(const QString &text);

    // The text without any of the given scalars.
    static QString removingScalars(const QString &text, const QSet<char32_t> &scalars);

    // The scalars of U+0080 and above, in order.
    static QString nonASCIIPart(const QString &text);
    // The scalars of the hiragana and katakana blocks (U+3040...U+30FF), in order.
    static QString kanaPart(const QString &text);
};

} // namespace orvel
