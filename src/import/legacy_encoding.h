#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace orvel {

// The legacy text encodings that project files and archive names arrive in.
// Each one is read through ICU with a converter that stops at the first byte
// sequence it cannot map, so a wrong guess gives no text instead of mojibake.
enum class LegacyEncoding {
    Cp932,    // Windows Japanese (Shift_JIS with the NEC and IBM extensions)
    ShiftJis, // JIS X 0208 Shift_JIS, where 0x5C is the yen sign
    EucJp,
    Gb18030,
    Cp950, // Windows Traditional Chinese (Big5)
    EucKr,
    Latin1,
};

// The ICU converter name behind each encoding; the one place they are named.
const char *icuConverterName(LegacyEncoding encoding);

// The whole buffer decoded, or nothing when any byte sequence is invalid,
// unmapped or cut short at the end.
std::optional<QString> decodeStrictly(QByteArrayView bytes, LegacyEncoding encoding);

// True when the bytes begin a character that needs more bytes: nothing in
// them is invalid, but they stop before the character ends.
bool isIncompleteSequence(QByteArrayView bytes, LegacyEncoding encoding);

// UTF-8 without any replacement character: nothing when a sequence is invalid.
std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes);

} // namespace orvel
