#include "import/musicxml/xml_token_reader.h"

#include "import/musicxml/xml_bytes.h"

#include <array>
#include <cstring>

namespace orvel {

namespace {

using B = XmlBytes;

bool startsWith(const char *data, qsizetype at, qsizetype end, const char *literal)
{
    const auto size = static_cast<qsizetype>(std::strlen(literal));
    return end - at >= size && std::memcmp(data + at, literal, size) == 0;
}

qsizetype find(const char *data, qsizetype from, qsizetype end, const char *what)
{
    const auto size = static_cast<qsizetype>(std::strlen(what));
    if (end - from < size)
        return -1;
    const void *found = memmem(data + from, end - from, what, size);
    return found ? static_cast<const char *>(found) - data : -1;
}

} // namespace

// The reader's helpers are inline functions: the library is built
// position-independent, where the compiler inlines no other function that
// is not, and a token costs a few dozen instructions.

XmlTokenReader::XmlTokenReader(QByteArrayView text, qsizetype from, qsizetype to, Phase phase,
                               Reading reading)
    : m_data(text.data()), m_end(to), m_at(from), m_phase(phase),
      m_trusted(reading == Reading::Trusted)
{
    m_open.reserve(16);
}

XmlTokenReader XmlTokenReader::document(QByteArrayView text, Reading reading)
{
    XmlTokenReader reader(text, 0, text.size(), Phase::Prolog, reading);
    if (startsWith(reader.m_data, 0, reader.m_end, "<?xml") &&
        (reader.m_end > 5 && B::isBlank(static_cast<unsigned char>(reader.m_data[5]))) &&
        !reader.readDeclaration())
        reader.m_phase = Phase::Done;
    return reader;
}

XmlTokenReader XmlTokenReader::content(QByteArrayView text, qsizetype from, qsizetype to,
                                       Reading reading)
{
    return XmlTokenReader(text, from, to, Phase::Content, reading);
}

void XmlTokenReader::skipElementsTo(qsizetype end)
{
    m_pendingEnd = false;
    m_open.pop_back();
    m_at = end;
    if (m_open.empty() && m_rootSeen)
        m_phase = Phase::Epilog;
}

inline XmlTokenReader::Token XmlTokenReader::unsure()
{
    m_phase = Phase::Done;
    return Token::Unsure;
}

XmlTokenReader::Token XmlTokenReader::next()
{
    if (m_trusted)
        return trustedNext();
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.back();
        m_open.pop_back();
        m_tokenStart = m_tokenEnd;
        if (m_open.empty() && m_rootSeen)
            m_phase = Phase::Epilog;
        return Token::EndTag;
    }
    while (true) {
        if (m_phase == Phase::Done)
            return Token::Unsure;
        if (m_at >= m_end) {
            if (m_phase == Phase::Epilog || (m_phase == Phase::Content && !m_rootSeen && m_open.empty()))
                return Token::End;
            return unsure();
        }
        if (m_data[m_at] == '<') {
            if (const std::optional<Token> token = markup())
                return *token;
            continue; // a comment, processing instruction or DOCTYPE passed over
        }
        if (m_phase == Phase::Content) {
            const Token token = textRun();
            if (token == Token::Text && m_passOverText)
                continue;
            return token;
        }
        // Outside the root element only blanks may stand between markup.
        while (m_at < m_end && B::isBlank(static_cast<unsigned char>(m_data[m_at])))
            ++m_at;
        if (m_at < m_end && m_data[m_at] != '<')
            return unsure();
    }
}

// Text read Checked before: markup ends where the first ">" is (attribute
// values hold none), a text run at the next "<".
XmlTokenReader::Token XmlTokenReader::trustedNext()
{
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_name = m_open.back();
        m_open.pop_back();
        m_tokenStart = m_tokenEnd;
        if (m_open.empty() && m_rootSeen)
            m_phase = Phase::Epilog;
        return Token::EndTag;
    }
    while (true) {
        if (m_at >= m_end || m_phase == Phase::Done)
            return Token::End;
        if (m_data[m_at] != '<') {
            if (m_phase != Phase::Content) {
                while (m_at < m_end && m_data[m_at] != '<')
                    ++m_at;
                continue;
            }
            const qsizetype end = B::nextMarkup(m_data, m_at, m_end, m_references);
            m_text = QByteArrayView(m_data + m_at, end - m_at);
            m_cdata = false;
            m_tokenStart = m_at;
            m_at = m_tokenEnd = end;
            return Token::Text;
        }
        const char c = m_at + 1 < m_end ? m_data[m_at + 1] : '\0';
        if (c == '/')
            return trustedEndTag();
        if (c != '!' && c != '?')
            return trustedStartTag();
        if (const std::optional<Token> token = markup())
            return *token;
    }
}

inline XmlTokenReader::Token XmlTokenReader::trustedStartTag()
{
    m_tokenStart = m_at;
    qsizetype at = m_at + 1;
    while (B::isNameChar(static_cast<unsigned char>(m_data[at])))
        ++at;
    m_name = QByteArrayView(m_data + m_at + 1, at - m_at - 1);
    qsizetype close = at;
    while (m_data[close] != '>')
        ++close;
    m_emptyElement = m_data[close - 1] == '/';
    m_attributes = QByteArrayView(m_data + at, close - (m_emptyElement ? 1 : 0) - at);
    m_open.push_back(m_name);
    m_pendingEnd = m_emptyElement;
    if (m_phase == Phase::Prolog) {
        m_rootSeen = true;
        m_phase = Phase::Content;
    }
    m_at = m_tokenEnd = close + 1;
    return Token::StartTag;
}

inline XmlTokenReader::Token XmlTokenReader::trustedEndTag()
{
    m_tokenStart = m_at;
    m_name = m_open.back();
    qsizetype close = m_at + 2 + m_name.size();
    while (m_data[close] != '>')
        ++close;
    m_open.pop_back();
    m_at = m_tokenEnd = close + 1;
    if (m_open.empty() && m_rootSeen)
        m_phase = Phase::Epilog;
    return Token::EndTag;
}

// At "<": the token read, or none after passing over a comment, processing
// instruction or DOCTYPE.
inline std::optional<XmlTokenReader::Token> XmlTokenReader::markup()
{
    if (m_at + 1 >= m_end)
        return unsure();
    const unsigned char c = static_cast<unsigned char>(m_data[m_at + 1]);
    if (c == '/')
        return m_phase == Phase::Content ? endTag() : unsure();
    if (c == '?')
        return skipProcessingInstruction() ? std::nullopt : std::optional(unsure());
    if (c == '!') {
        if (startsWith(m_data, m_at, m_end, "<!--"))
            return skipComment() ? std::nullopt : std::optional(unsure());
        if (m_phase == Phase::Content && startsWith(m_data, m_at, m_end, "<![CDATA[")) {
            const qsizetype from = m_at + 9;
            const qsizetype close = find(m_data, from, m_end, "]]>");
            if (close < 0 || !plainBytes(from, close))
                return unsure();
            m_text = QByteArrayView(m_data + from, close - from);
            m_references = false;
            m_cdata = true;
            m_tokenStart = m_at;
            m_at = m_tokenEnd = close + 3;
            return Token::Text;
        }
        if (m_phase == Phase::Prolog && !m_doctypeSeen &&
            startsWith(m_data, m_at, m_end, "<!DOCTYPE"))
            return skipDoctype() ? std::nullopt : std::optional(unsure());
        return unsure();
    }
    if (!B::isNameStart(c) || m_phase == Phase::Epilog)
        return unsure();
    return startTag();
}

inline XmlTokenReader::Token XmlTokenReader::startTag()
{
    m_tokenStart = m_at;
    qsizetype at = m_at + 1;
    if (!readName(at))
        return unsure();
    m_name = QByteArrayView(m_data + m_at + 1, at - m_at - 1);
    const qsizetype attributesStart = at;
    if (!readAttributes(at, m_emptyElement))
        return unsure();
    m_attributes = QByteArrayView(m_data + attributesStart,
                                  at - (m_emptyElement ? 2 : 1) - attributesStart);
    if (static_cast<int>(m_open.size()) >= kMaxDepth)
        return unsure();
    m_open.push_back(m_name);
    m_pendingEnd = m_emptyElement;
    if (m_phase == Phase::Prolog) {
        m_rootSeen = true;
        m_phase = Phase::Content;
    }
    m_at = m_tokenEnd = at;
    return Token::StartTag;
}

inline XmlTokenReader::Token XmlTokenReader::endTag()
{
    m_tokenStart = m_at;
    if (m_open.empty())
        return unsure();
    // The name must be the open element's, and end there.
    const QByteArrayView open = m_open.back();
    qsizetype at = m_at + 2 + open.size();
    if (at >= m_end || !B::sameBytes(m_data + m_at + 2, open.data(), open.size()) ||
        B::isNameChar(static_cast<unsigned char>(m_data[at])))
        return unsure();
    skipBlanks(at);
    if (at >= m_end || m_data[at] != '>')
        return unsure();
    m_name = m_open.back();
    m_open.pop_back();
    m_at = m_tokenEnd = at + 1;
    if (m_open.empty() && m_rootSeen)
        m_phase = Phase::Epilog;
    return Token::EndTag;
}

inline XmlTokenReader::Token XmlTokenReader::textRun()
{
    const qsizetype from = m_at;
    qsizetype at = m_at;
    bool references = false;
    while (at < m_end) {
        at = B::plainTextEnd(m_data, at, m_end);
        if (at >= m_end)
            break;
        switch (B::textClass(static_cast<unsigned char>(m_data[at]))) {
        case B::Plain:
            continue;
        case B::Markup:
            break;
        case B::Reference: {
            qsizetype length = 0;
            if (!B::referenceAt(m_data, at, m_end, length))
                return unsure();
            references = true;
            at += length;
            continue;
        }
        case B::Bracket:
            if (startsWith(m_data, at, m_end, "]]>"))
                return unsure();
            ++at;
            continue;
        case B::Lead:
            if (B::isNonCharacter(m_data, at, m_end))
                return unsure();
            ++at;
            continue;
        default:
            return unsure();
        }
        break;
    }
    m_text = QByteArrayView(m_data + from, at - from);
    m_references = references;
    m_cdata = false;
    m_tokenStart = from;
    m_at = m_tokenEnd = at;
    return Token::Text;
}

inline bool XmlTokenReader::readName(qsizetype &at) const
{
    if (at >= m_end || !B::isNameStart(static_cast<unsigned char>(m_data[at])))
        return false;
    int colons = 0;
    ++at;
    while (at < m_end && B::isNameChar(static_cast<unsigned char>(m_data[at]))) {
        colons += m_data[at] == ':';
        ++at;
    }
    // The general reader refuses a second colon; a last one is left to it too.
    return colons == 0 || (colons == 1 && m_data[at - 1] != ':');
}

inline bool XmlTokenReader::skipBlanks(qsizetype &at) const
{
    const qsizetype from = at;
    while (at < m_end && B::isBlank(static_cast<unsigned char>(m_data[at])))
        ++at;
    return at > from;
}

inline bool XmlTokenReader::checkedReference(qsizetype &at) const
{
    qsizetype length = 0;
    if (!B::referenceAt(m_data, at, m_end, length))
        return false;
    at += length;
    return true;
}

inline bool XmlTokenReader::readAttributes(qsizetype &at, bool &empty)
{
    constexpr int kMaxAttributes = 32;
    struct Name {
        const char *data;
        qsizetype size;
    };
    Name names[kMaxAttributes]; // only the first `count` are set
    int count = 0;
    while (true) {
        const bool blank = skipBlanks(at);
        if (at >= m_end)
            return false;
        const char c = m_data[at];
        if (c == '>') {
            ++at;
            empty = false;
            return true;
        }
        if (c == '/') {
            if (at + 1 >= m_end || m_data[at + 1] != '>')
                return false;
            at += 2;
            empty = true;
            return true;
        }
        if (!blank || count == kMaxAttributes)
            return false;
        const qsizetype nameStart = at;
        if (!readName(at))
            return false;
        const Name name{m_data + nameStart, at - nameStart};
        for (int k = 0; k < count; ++k) {
            if (names[k].size == name.size && B::sameBytes(names[k].data, name.data, name.size))
                return false;
        }
        names[count++] = name;
        skipBlanks(at);
        if (at >= m_end || m_data[at] != '=')
            return false;
        ++at;
        skipBlanks(at);
        if (at >= m_end || (m_data[at] != '"' && m_data[at] != '\''))
            return false;
        const char quote = m_data[at++];
        const unsigned char *bytes = reinterpret_cast<const unsigned char *>(m_data);
        while (true) {
            at = B::valueRunEnd(m_data, at, m_end);
            if (at >= m_end)
                return false;
            const unsigned char b = bytes[at];
            if (b == static_cast<unsigned char>(quote))
                break;
            if (b == '"' || b == '\'') {
                ++at;
                continue;
            }
            if (b == '<' || b == '>')
                return false;
            if (b == '&') {
                if (!checkedReference(at))
                    return false;
                continue;
            }
            if ((b < 0x20 && b != '\t' && b != '\n') || (b == 0xEF && B::isNonCharacter(m_data, at, m_end)))
                return false;
            ++at;
        }
        ++at;
    }
}

inline bool XmlTokenReader::plainBytes(qsizetype from, qsizetype to) const
{
    for (qsizetype at = from; at < to; ++at) {
        const unsigned char b = static_cast<unsigned char>(m_data[at]);
        if (b == '<' || (b < 0x20 && b != '\t' && b != '\n') ||
            (b == 0xEF && B::isNonCharacter(m_data, at, to)))
            return false;
    }
    return true;
}

bool XmlTokenReader::skipComment()
{
    const qsizetype from = m_at + 4;
    const qsizetype dashes = find(m_data, from, m_end, "--");
    if (dashes < 0 || dashes + 2 >= m_end || m_data[dashes + 2] != '>' || !plainBytes(from, dashes))
        return false;
    m_at = dashes + 3;
    return true;
}

bool XmlTokenReader::skipProcessingInstruction()
{
    qsizetype at = m_at + 2;
    const qsizetype targetStart = at;
    if (!readName(at))
        return false;
    // "xml" in any case is the declaration's, which only opens a document.
    if (at - targetStart >= 3 && (m_data[targetStart] | 0x20) == 'x' &&
        (m_data[targetStart + 1] | 0x20) == 'm' && (m_data[targetStart + 2] | 0x20) == 'l')
        return false;
    if (startsWith(m_data, at, m_end, "?>")) {
        m_at = at + 2;
        return true;
    }
    if (!skipBlanks(at))
        return false;
    const qsizetype close = find(m_data, at, m_end, "?>");
    if (close < 0 || !plainBytes(at, close))
        return false;
    m_at = close + 2;
    return true;
}

bool XmlTokenReader::skipDoctype()
{
    qsizetype at = m_at + 9;
    if (!skipBlanks(at) || !readName(at))
        return false;
    auto literal = [&](bool publicId) {
        if (at >= m_end || (m_data[at] != '"' && m_data[at] != '\''))
            return false;
        const char quote = m_data[at++];
        const qsizetype from = at;
        while (at < m_end && m_data[at] != quote)
            ++at;
        if (at >= m_end)
            return false;
        for (qsizetype k = from; publicId && k < at; ++k) {
            const unsigned char c = static_cast<unsigned char>(m_data[k]);
            const bool pubid = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == ' ' || c == '\n' ||
                               std::strchr("-'()+,./:=?;!*#@$_%", c) != nullptr;
            if (!pubid || c == 0)
                return false;
        }
        if (!publicId && !plainBytes(from, at))
            return false;
        ++at;
        return true;
    };
    const bool blank = skipBlanks(at);
    if (blank && startsWith(m_data, at, m_end, "SYSTEM")) {
        at += 6;
        if (!skipBlanks(at) || !literal(false))
            return false;
    } else if (blank && startsWith(m_data, at, m_end, "PUBLIC")) {
        at += 6;
        if (!skipBlanks(at) || !literal(true) || !skipBlanks(at) || !literal(false))
            return false;
    }
    skipBlanks(at);
    if (at >= m_end || m_data[at] != '>')
        return false;
    m_doctypeSeen = true;
    m_at = at + 1;
    return true;
}

// <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, each part after
// the version optional, in that order.
bool XmlTokenReader::readDeclaration()
{
    qsizetype at = 5;
    auto equalsQuoted = [&](QByteArrayView &value) {
        skipBlanks(at);
        if (at >= m_end || m_data[at] != '=')
            return false;
        ++at;
        skipBlanks(at);
        if (at >= m_end || (m_data[at] != '"' && m_data[at] != '\''))
            return false;
        const char quote = m_data[at++];
        const qsizetype from = at;
        while (at < m_end && m_data[at] != quote && m_data[at] != '<' && m_data[at] != '>')
            ++at;
        if (at >= m_end || m_data[at] != quote)
            return false;
        value = QByteArrayView(m_data + from, at - from);
        ++at;
        return true;
    };
    QByteArrayView value;
    skipBlanks(at);
    if (!startsWith(m_data, at, m_end, "version"))
        return false;
    at += 7;
    if (!equalsQuoted(value) || value != "1.0")
        return false;
    bool encodingAllowed = true;
    bool standaloneAllowed = true;
    while (true) {
        const bool blank = skipBlanks(at);
        if (startsWith(m_data, at, m_end, "?>")) {
            m_at = at + 2;
            return true;
        }
        if (!blank)
            return false;
        if (encodingAllowed && startsWith(m_data, at, m_end, "encoding")) {
            at += 8;
            // The text reaches this reader as UTF-8 with a declaration saying so.
            if (!equalsQuoted(value) || value.size() != 5 || (value[0] | 0x20) != 'u' ||
                (value[1] | 0x20) != 't' || (value[2] | 0x20) != 'f' || value[3] != '-' ||
                value[4] != '8')
                return false;
            encodingAllowed = false;
        } else if (standaloneAllowed && startsWith(m_data, at, m_end, "standalone")) {
            at += 10;
            if (!equalsQuoted(value) || (value != "yes" && value != "no"))
                return false;
            encodingAllowed = standaloneAllowed = false;
        } else {
            return false;
        }
    }
}

bool XmlTokenReader::AttributeCursor::next(QByteArrayView &name, QByteArrayView &rawValue)
{
    const char *data = m_text.data();
    const qsizetype end = m_text.size();
    while (m_at < end && B::isBlank(static_cast<unsigned char>(data[m_at])))
        ++m_at;
    if (m_at >= end)
        return false;
    const qsizetype nameStart = m_at;
    while (m_at < end && B::isNameChar(static_cast<unsigned char>(data[m_at])))
        ++m_at;
    name = QByteArrayView(data + nameStart, m_at - nameStart);
    while (m_at < end && data[m_at] != '"' && data[m_at] != '\'')
        ++m_at;
    if (m_at >= end)
        return false;
    const char quote = data[m_at++];
    const qsizetype valueStart = m_at;
    while (m_at < end && data[m_at] != quote)
        ++m_at;
    rawValue = QByteArrayView(data + valueStart, m_at - valueStart);
    ++m_at;
    return true;
}

} // namespace orvel
