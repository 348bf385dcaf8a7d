#include "import/ust/ust_text_decoder.h"

#include "base/unicode_text.h"
#include "import/import_text.h"
#include "import/legacy_encoding.h"

#include <QList>
#include <QUtf8StringView>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace orvel {

namespace {

enum class Candidate { utf8, cp932, gb18030, big5, eucKr };

// In the order they are tried; an earlier candidate wins a tie.
constexpr std::array kCandidates = {Candidate::utf8, Candidate::cp932, Candidate::gb18030,
                                    Candidate::big5, Candidate::eucKr};

// Only the non-Japanese guesses are named: they are the ones a user may
// need to check.
std::optional<QString> reportedName(Candidate candidate)
{
    switch (candidate) {
    case Candidate::gb18030:
        return QStringLiteral("GBK");
    case Candidate::big5:
        return QStringLiteral("Big5");
    case Candidate::eucKr:
        return QStringLiteral("EUC-KR");
    default:
        return std::nullopt;
    }
}

std::optional<QString> decodeWith(Candidate candidate, QByteArrayView bytes)
{
    switch (candidate) {
    case Candidate::utf8:
        return decodeUtf8Strictly(bytes);
    case Candidate::cp932:
        return decodeStrictly(bytes, LegacyEncoding::Cp932);
    case Candidate::gb18030:
        return decodeStrictly(bytes, LegacyEncoding::Gb18030);
    case Candidate::big5:
        return decodeBig5WithKana(bytes, LegacyEncoding::Cp950);
    case Candidate::eucKr:
        return decodeStrictly(bytes, LegacyEncoding::EucKr);
    }
    return std::nullopt;
}

// A few bytes of a line, decoded on their own: their U+FEFF is a character
// of the line, which the decoding of a whole text would take for a mark
// before it and drop.
std::optional<QString> decodeWindowWith(Candidate candidate, QByteArrayView bytes)
{
    if (candidate == Candidate::utf8 && QUtf8StringView(bytes.data(), bytes.size()).isValidUtf8())
        return UnicodeText::fromUtf8Exactly(bytes);
    return decodeWith(candidate, bytes);
}

QList<QByteArrayView> splitAtLineFeeds(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        lines.append(bytes.sliced(start, end - start));
        start = end + 1;
    }
    return lines;
}

struct Score {
    int64_t failedLines = 0;
    int64_t failedLyricLines = 0;
    int64_t kanaTotal = 0;
    int64_t nonASCIILyricLines = 0;
    int64_t kanaLyricLines = 0;

    // Six in ten lyric lines that hold anything but ASCII hold kana: UTAU
    // lyrics are kana, so the right encoding shows them.
    bool plausible() const
    {
        return nonASCIILyricLines >= 1 && kanaLyricLines * 10 >= nonASCIILyricLines * 6;
    }

    bool isBetterThan(const Score &other) const
    {
        if (plausible() != other.plausible())
            return plausible();
        if (failedLyricLines != other.failedLyricLines)
            return failedLyricLines < other.failedLyricLines;
        if (kanaTotal != other.kanaTotal)
            return kanaTotal > other.kanaTotal;
        return failedLines < other.failedLines;
    }
};

struct Reading {
    Candidate candidate = Candidate::utf8;
    Score score;
    QList<std::optional<QString>> lines; // nothing for a line the candidate rejects
};

bool isLyricLine(QByteArrayView line)
{
    return line.startsWith("Lyric=");
}

Reading readLines(Candidate candidate, const QList<QByteArrayView> &lines)
{
    Reading reading{candidate, {}, {}};
    reading.lines.reserve(lines.size());
    for (const QByteArrayView line : lines) {
        std::optional<QString> text = decodeWith(candidate, line);
        Score &score = reading.score;
        if (!text) {
            ++score.failedLines;
            if (isLyricLine(line))
                ++score.failedLyricLines;
        } else if (isLyricLine(line)) {
            const qsizetype kana = kanaScalarsOnly(*text).size();
            score.kanaTotal += kana;
            if (containsNonASCII(*text)) {
                ++score.nonASCIILyricLines;
                if (kana > 0)
                    ++score.kanaLyricLines;
            }
        }
        reading.lines.append(std::move(text));
    }
    return reading;
}

// Whether the bytes begin a character of the candidate that needs more
// bytes. For UTF-8 this reads lead and continuation bytes only and may say
// yes too often, which costs a try but never changes a result.
bool isIncompleteWith(Candidate candidate, QByteArrayView bytes)
{
    switch (candidate) {
    case Candidate::utf8: {
        const auto lead = uint8_t(bytes[0]);
        const qsizetype length = lead >= 0xF0 && lead <= 0xF4   ? 4
                                 : lead >= 0xE0 && lead <= 0xEF ? 3
                                 : lead >= 0xC2 && lead <= 0xDF ? 2
                                                                : 0;
        if (length <= bytes.size())
            return false;
        return std::all_of(bytes.begin() + 1, bytes.end(),
                           [](char b) { return (uint8_t(b) & 0xC0) == 0x80; });
    }
    case Candidate::cp932:
        return isIncompleteSequence(bytes, LegacyEncoding::Cp932);
    case Candidate::gb18030:
        return isIncompleteSequence(bytes, LegacyEncoding::Gb18030);
    case Candidate::eucKr:
        return isIncompleteSequence(bytes, LegacyEncoding::EucKr);
    case Candidate::big5:
        return false; // characters of one or two bytes only
    }
    return false;
}

// A line the chosen encoding rejects keeps what it can read: from each byte,
// the shortest window of up to four bytes that decodes to some text is
// taken, and a byte that starts no such window becomes one U+FFFD.
//
// A file of any size may take this road, so single bytes and byte pairs are
// decoded once each and remembered, and three- and four-byte windows are
// only tried after a pair that is the cut-short start of a longer character:
// after any other failed pair no longer window can decode either.
class PiecewiseDecoder {
  public:
    explicit PiecewiseDecoder(Candidate candidate) : m_candidate(candidate) {}

    void decode(QByteArrayView line, QString &out)
    {
        qsizetype position = 0;
        while (position < line.size()) {
            const qsizetype taken = appendWindow(line, position, out);
            if (taken == 0) {
                out.append(QChar::ReplacementCharacter);
                ++position;
            } else {
                position += taken;
            }
        }
    }

  private:
    struct Window {
        bool known = false;
        bool incomplete = false;
        QString text; // empty when the window does not decode to any text
    };

    qsizetype appendWindow(QByteArrayView line, qsizetype position, QString &out)
    {
        const Window &single = window(line.sliced(position, 1));
        if (!single.text.isEmpty()) {
            out.append(single.text);
            return 1;
        }
        if (position + 2 > line.size())
            return 0;
        const Window &pair = window(line.sliced(position, 2));
        if (!pair.text.isEmpty()) {
            out.append(pair.text);
            return 2;
        }
        if (!pair.incomplete)
            return 0;
        for (qsizetype width = 3; width <= 4 && position + width <= line.size(); ++width) {
            const auto text = decodeWindowWith(m_candidate, line.sliced(position, width));
            if (text && !text->isEmpty()) {
                out.append(*text);
                return width;
            }
        }
        return 0;
    }

    const Window &window(QByteArrayView bytes)
    {
        Window *entry = nullptr;
        if (bytes.size() == 1) {
            entry = &m_singles[uint8_t(bytes[0])];
        } else {
            entry = &m_pairs[uint16_t(uint8_t(bytes[0]) << 8 | uint8_t(bytes[1]))];
        }
        if (!entry->known) {
            entry->known = true;
            entry->text = decodeWindowWith(m_candidate, bytes).value_or(QString());
            entry->incomplete = entry->text.isEmpty() && isIncompleteWith(m_candidate, bytes);
        }
        return *entry;
    }

    Candidate m_candidate;
    std::array<Window, 256> m_singles;
    // By the two bytes, only those met: a table of every pair would cost
    // more to make than a whole file takes to decode.
    std::unordered_map<uint16_t, Window> m_pairs;
};

QString withoutByteOrderMark(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

std::optional<DecodedUSTText> decodeUSTText(QByteArrayView bytes)
{
    // A byte-order mark would glue itself to the first section header and
    // hide that section.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (auto text = decodeJapaneseText(bytes))
        return DecodedUSTText{withoutByteOrderMark(std::move(*text)), std::nullopt};

    // No candidate spells "[" or "#" with any other byte, so without these
    // two bytes side by side no candidate's text can hold a section header.
    if (!bytes.contains("[#"))
        return std::nullopt;
    const QList<QByteArrayView> lines = splitAtLineFeeds(bytes);
    Reading best = readLines(kCandidates.front(), lines);
    for (size_t i = 1; i < kCandidates.size(); ++i) {
        Reading reading = readLines(kCandidates[i], lines);
        if (reading.score.isBetterThan(best.score))
            best = std::move(reading);
    }

    PiecewiseDecoder piecewise(best.candidate);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text.append(u'\n');
        if (best.lines[i])
            text.append(*best.lines[i]);
        else
            piecewise.decode(lines[i], text);
    }
    text = withoutByteOrderMark(std::move(text));
    if (!text.contains(QStringLiteral("[#")))
        return std::nullopt;
    return DecodedUSTText{std::move(text), reportedName(best.candidate)};
}

} // namespace orvel
