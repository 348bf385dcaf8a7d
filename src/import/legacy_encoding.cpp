#include "import/legacy_encoding.h"

#include <QStringDecoder>
#include <QUtf8StringView>
#include <array>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <vector>

namespace orvel {

const char *icuConverterName(LegacyEncoding encoding)
{
    switch (encoding) {
    case LegacyEncoding::Cp932:
        return "ibm-943_P15A-2003";
    case LegacyEncoding::ShiftJis:
        return "ibm-943_P130-1999";
    case LegacyEncoding::EucJp:
        return "euc-jp-2007";
    case LegacyEncoding::Gb18030:
        return "gb18030";
    case LegacyEncoding::Cp950:
        return "windows-950-2000";
    case LegacyEncoding::EucKr:
        return "ibm-970_P110_P110-2006_U2";
    case LegacyEncoding::Latin1:
        return "ISO-8859-1";
    }
    return "ISO-8859-1";
}

namespace {

struct ConverterCloser {
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openStoppingConverter(LegacyEncoding encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(icuConverterName(encoding), &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

constexpr int kEncodingCount = int(LegacyEncoding::Latin1) + 1;

// Opening a converter costs far more than decoding a short line, and the
// encoding guess decodes a file line by line and byte window by byte window;
// each thread keeps one converter per encoding and resets it before use.
UConverter *stoppingConverter(LegacyEncoding encoding)
{
    thread_local std::array<ConverterPtr, kEncodingCount> converters;
    ConverterPtr &converter = converters[size_t(encoding)];
    if (!converter)
        converter = openStoppingConverter(encoding);
    else
        ucnv_reset(converter.get());
    return converter.get();
}

} // namespace

std::optional<QString> decodeStrictly(QByteArrayView bytes, LegacyEncoding encoding)
{
    if (bytes.isEmpty())
        return QString();
    UConverter *converter = stoppingConverter(encoding);
    if (!converter)
        return std::nullopt;
    // Every encoding here spends at least one byte per UTF-16 unit, except
    // supplementary characters, which take four bytes for two units. Short
    // texts are made in a buffer the thread keeps, so bytes that do not
    // decode (most of them, when an encoding is guessed line by line) cost
    // no allocation; a whole file gets its own.
    constexpr qsizetype kScratchLimit = 65'536;
    thread_local std::vector<UChar> scratch;
    QString whole;
    UChar *begin = nullptr;
    if (bytes.size() <= kScratchLimit) {
        scratch.resize(size_t(kScratchLimit));
        begin = scratch.data();
    } else {
        whole = QString(bytes.size(), Qt::Uninitialized);
        begin = reinterpret_cast<UChar *>(whole.data());
    }
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    UChar *target = begin;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter, &target, begin + bytes.size(), &source, sourceEnd, nullptr, true,
                   &status);
    if (U_FAILURE(status) || source != sourceEnd)
        return std::nullopt;
    if (whole.isNull())
        return QString(reinterpret_cast<const QChar *>(begin), target - begin);
    whole.truncate(target - begin);
    return whole;
}

bool isIncompleteSequence(QByteArrayView bytes, LegacyEncoding encoding)
{
    UConverter *converter = stoppingConverter(encoding);
    if (!converter || bytes.isEmpty())
        return false;
    QString text(bytes.size(), Qt::Uninitialized);
    const char *source = bytes.data();
    auto *target = reinterpret_cast<UChar *>(text.data());
    UErrorCode status = U_ZERO_ERROR;
    // Without flushing, the converter keeps a cut-short character pending
    // instead of failing on it.
    ucnv_toUnicode(converter, &target, target + text.size(), &source, source + bytes.size(),
                   nullptr, false, &status);
    if (U_FAILURE(status) || target != reinterpret_cast<UChar *>(text.data()))
        return false;
    return ucnv_toUCountPending(converter, &status) > 0 && U_SUCCESS(status);
}

std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes)
{
    // Checking first costs no allocation for bytes that are not UTF-8.
    if (!QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace orvel
