#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace orvel {

// The text of a .ust file and, when it had to be guessed as a Chinese or
// Korean encoding, that encoding's name ("GBK", "Big5", "EUC-KR") so the
// user can be told.
struct DecodedUSTText {
    QString text;
    std::optional<QString> encodingName;
};

// UTAU files declare no encoding. A file that reads whole as UTF-8 or
// Japanese is taken as such; otherwise five candidates (UTF-8, CP932, GB
// 18030, Big5 with UTAU's kana rows, EUC-KR) are scored line by line on
// their lyric lines, the best decodes every line, and bytes it cannot read
// become U+FFFD. Nothing when no text that holds a "[#" section results.
std::optional<DecodedUSTText> decodeUSTText(QByteArrayView bytes);

} // namespace orvel
