#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

#include "import/legacy_encoding.h"

namespace orvel {

// Text and byte routines shared by the text-based importers.

// UTF-8, then Windows Japanese (CP932), then Shift_JIS, each over the whole
// buffer and strict; nothing when none reads it.
std::optional<QString> decodeJapaneseText(QByteArrayView bytes);

// Big5 in which kana sit in the extension rows 0xC6A1...0xC7B0, which are
// mapped here before the rest goes to the given encoding.
std::optional<QString> decodeBig5WithKana(QByteArrayView bytes, LegacyEncoding encoding);

// A number as people and older editors write it: full-width digits,
// thousands groups ("1,234.5") or a decimal comma ("1,5").
std::optional<double> parseImportedNumber(const std::optional<QString> &text);

bool containsNonASCII(const QString &text);
bool containsFullWidthASCII(const QString &text);
// Only the scalars U+3041...U+30FA (hiragana, sound marks, katakana), in order.
QString kanaScalarsOnly(const QString &text);
// True when the end of a lyric cannot be an UTAU mark (strength, pitch name,
// arrow and the like): an apostrophe or any character outside those marks.
bool containsNonMarkCharacter(const QString &text);
// One string per scalar, katakana turned into hiragana.
QStringList hiraganaScalars(const QString &text);
// The pieces between commas and semicolons, empty pieces dropped, untrimmed.
QStringList splitListText(const QString &text);
// "read[r iy d]" gives ("read", "r iy d"); nothing when there is no hint.
std::optional<std::pair<QString, QString>> splitPhoneticHint(const QString &text);
// Trimmed of spaces; above 12 characters, its first 11 and "…".
QString shortenedText(const QString &text);
// The pieces between spaces and tabs, empty pieces dropped.
QStringList splitAtSpacesAndTabs(const QString &text);

// Spaces and tabs (not line ends) trimmed from both ends.
QString trimmedOfSpaces(const QString &text);
QStringView trimmedOfSpaces(QStringView text);
// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(const QString &text);
QString firstGraphemes(const QString &text, qsizetype count);

// A number for a place text: two decimals when it has a fraction ("96.50"),
// else its whole-number digits ("120").
QString compactNumberText(double value);

} // namespace orvel
