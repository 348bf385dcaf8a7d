#include "import/legacy_encoding.h"

#include <QStringDecoder>
#include <memory>
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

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

} // namespace

std::optional<QString> decodeStrictly(QByteArrayView bytes, LegacyEncoding encoding)
{
    if (bytes.isEmpty())
        return QString();
    ConverterPtr converter = openStoppingConverter(encoding);
    if (!converter)
        return std::nullopt;
    // Every encoding here spends at least one byte per UTF-16 unit, except
    // supplementary characters, which take four bytes for two units.
    QString text(bytes.size(), Qt::Uninitialized);
    const char *source = bytes.data();
    const char *const sourceEnd = source + bytes.size();
    auto *target = reinterpret_cast<UChar *>(text.data());
    UChar *const targetEnd = target + text.size();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(converter.get(), &target, targetEnd, &source, sourceEnd, nullptr, true,
                   &status);
    if (U_FAILURE(status) || source != sourceEnd)
        return std::nullopt;
    text.truncate(target - reinterpret_cast<UChar *>(text.data()));
    return text;
}

std::optional<QString> decodeUtf8Strictly(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace orvel
