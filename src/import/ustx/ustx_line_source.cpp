#include "import/ustx/ustx_line_source.h"

#include "import/ustx/ustx_line_syntax.h"
#include "import/ustx/ustx_value_text.h"

namespace orvel {

namespace {

struct RawLine {
    int64_t indent = 0;
    QString content;
};

// Tabs anywhere become two spaces; the indentation is the leading spaces;
// carriage returns left at either end (a lone CR does not end a line) go.
RawLine prepared(QString line)
{
    line.replace(u'\t', QStringLiteral("  "));
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    qsizetype begin = indent;
    qsizetype end = line.size();
    while (begin < end && line[begin] == u'\r')
        ++begin;
    while (end > begin && line[end - 1] == u'\r')
        --end;
    return {indent, line.mid(begin, end - begin)};
}

bool isDroppedLine(const QString &content)
{
    return content.isEmpty() || content.startsWith(u'#') || content == u"---" || content == u"...";
}

} // namespace

std::optional<QString> USTXLineSource::nextRawLine()
{
    if (m_at > m_text.size())
        return std::nullopt;
    const qsizetype feed = m_text.indexOf(u'\n', m_at);
    const qsizetype end = feed < 0 ? m_text.size() : feed;
    QString line = m_text.mid(m_at, end - m_at);
    m_at = end + 1;
    ++m_number;
    return line;
}

std::optional<USTXLine> USTXLineSource::next()
{
    while (const std::optional<QString> raw = nextRawLine()) {
        const RawLine line = prepared(*raw);
        const int64_t number = m_number;
        if (isDroppedLine(line.content))
            continue;
        std::optional<USTXLineSyntax::OpenQuote> open =
            USTXLineSyntax::OpenQuote::find(line.content);
        if (!open)
            return USTXLine{line.indent, line.content, number};
        // A quoted value that goes on over the next lines: they are joined to
        // it (one space between lines, a line feed per blank line) until its
        // quote closes, or until a line that cannot belong to it, which is
        // read again as a line of its own.
        QString value = line.content;
        bool closed = false;
        qsizetype resumeAt = m_at; // the first raw line not joined
        int64_t resumeNumber = m_number;
        while (true) {
            qsizetype blanks = 0;
            std::optional<RawLine> following;
            QString trimmed;
            while (const std::optional<QString> next = nextRawLine()) {
                following = prepared(*next);
                trimmed = USTXValueText::trimmedOfBlanks(following->content);
                if (!trimmed.isEmpty())
                    break;
                following.reset();
                ++blanks;
            }
            if (!following)
                break;
            if (following->indent < line.indent ||
                (following->indent == line.indent &&
                 (USTXLineSyntax::isItemLine(trimmed) || USTXLineSyntax::isMapEntryLine(trimmed))))
                break;
            value += blanks == 0 ? QStringLiteral(" ") : QString(blanks, u'\n');
            value += trimmed;
            resumeAt = m_at;
            resumeNumber = m_number;
            if (!open->rescan(value)) {
                closed = true;
                break;
            }
        }
        m_at = resumeAt;
        m_number = resumeNumber;
        if (!closed) {
            // Closed where it stops, so it reads as if the quote were there.
            while (value.endsWith(u' '))
                value.chop(1);
            value += open->quote();
            m_unclosedQuoteLines.append(number);
        }
        return USTXLine{line.indent, value, number};
    }
    return std::nullopt;
}

} // namespace orvel
