#include "utf8_text.h"

namespace orvel_mcp {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct LeadInfo {
    int length = 0;        // 0: not a lead byte
    unsigned char low = 0; // range of the second byte
    unsigned char high = 0;
};

LeadInfo leadInfo(unsigned char b)
{
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED) // no UTF-16 surrogates
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    if (b == 0xF4) // nothing above U+10FFFF
        return {4, 0x80, 0x8F};
    return {};
}

bool isContinuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

} // namespace

std::string decodeUtf8Lossy(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        const LeadInfo lead = leadInfo(b);
        if (lead.length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // Count how much of the sequence is well formed; a broken sequence
        // is replaced as one unit up to the first byte that cannot belong.
        std::size_t good = 1;
        if (i + 1 < n) {
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            if (second >= lead.low && second <= lead.high) {
                good = 2;
                while (good < static_cast<std::size_t>(lead.length) && i + good < n
                       && isContinuation(static_cast<unsigned char>(bytes[i + good])))
                    ++good;
            }
        }
        if (good == static_cast<std::size_t>(lead.length))
            out.append(bytes.substr(i, good));
        else
            out += kReplacement;
        i += good;
    }
    return out;
}

} // namespace orvel_mcp
