#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <vector>

namespace orvel {

// Reads XML in UTF-8 one token at a time straight from its bytes, for the
// scores it reads exactly as QXmlStreamReader does: ASCII names, the five
// predefined entities and character references, comments, processing
// instructions, CDATA sections and a DOCTYPE without internal subset. At
// anything else, a fault of the XML or something it leaves to the general
// reader (an entity the document would have to declare, a DOCTYPE with an
// internal subset, a name beyond ASCII, a "<" inside a comment or a ">"
// inside an attribute value, which the text-level checks would read as
// markup), it stops with Unsure, and the caller reads the text the general
// way. Comments, processing instructions and the DOCTYPE are checked and
// passed over; an empty element gives a start and an end tag.
class XmlTokenReader {
  public:
    enum class Token { StartTag, EndTag, Text, End, Unsure };
    // Checked reads anything; Trusted only text read Checked before without
    // Unsure, again, skipping the checks.
    enum class Reading { Checked, Trusted };

    // Elements nested deeper than this are left to the general reader.
    static constexpr int kMaxDepth = 512;

    // A whole document: prolog, one root element, and what may follow it.
    static XmlTokenReader document(QByteArrayView text, Reading reading = Reading::Checked);
    // The content of an element read before: [from, to) runs from the end of
    // its start tag to the beginning of its end tag.
    static XmlTokenReader content(QByteArrayView text, qsizetype from, qsizetype to,
                                  Reading reading = Reading::Checked);

    Token next();

    // While set, text is checked and passed over instead of given as Text
    // tokens (the positions of the tokens around it still show where it
    // stood).
    void setPassingOverText(bool passOver) { m_passOverText = passOver; }

    // Passes over the rest of the element whose start tag was just read, and
    // on over its following siblings up to `end` (just past an end tag at
    // that element's level), as if their tokens had been read: for content
    // that is read once already and delivered another way.
    void skipElementsTo(qsizetype end);

    // The current token. Views point into the text.
    QByteArrayView name() const { return m_name; } // StartTag, EndTag
    // StartTag: the raw text between the name and ">" or "/>".
    QByteArrayView attributes() const { return m_attributes; }
    bool isEmptyElement() const { return m_emptyElement; }
    // Text: raw, with references unresolved when hasReferences().
    QByteArrayView text() const { return m_text; }
    bool hasReferences() const { return m_references; }
    bool isCData() const { return m_cdata; }
    // The token's bytes: a start tag from "<" to ">", an end tag likewise (the
    // end of an empty element is the empty range at its start tag's end).
    qsizetype tokenStart() const { return m_tokenStart; }
    qsizetype tokenEnd() const { return m_tokenEnd; }
    // Elements open around the current position; a start tag counts itself.
    int depth() const { return static_cast<int>(m_open.size()); }
    // Where reading stands: the next token starts here.
    qsizetype position() const { return m_at; }

    // Walks the raw attribute text of a start tag this reader accepted.
    class AttributeCursor {
      public:
        explicit AttributeCursor(QByteArrayView attributes) : m_text(attributes) {}
        // The next attribute; false after the last.
        bool next(QByteArrayView &name, QByteArrayView &rawValue);

      private:
        QByteArrayView m_text;
        qsizetype m_at = 0;
    };

  private:
    enum class Phase { Prolog, Content, Epilog, Done };

    XmlTokenReader(QByteArrayView text, qsizetype from, qsizetype to, Phase phase, Reading reading);

    Token unsure();
    Token trustedNext();
    Token trustedStartTag();
    Token trustedEndTag();
    std::optional<Token> markup();
    Token startTag();
    Token endTag();
    Token textRun();
    bool skipComment();
    bool skipProcessingInstruction();
    bool skipDoctype();
    bool readDeclaration();
    bool readAttributes(qsizetype &at, bool &empty);
    bool readName(qsizetype &at) const;
    bool checkedReference(qsizetype &at) const;
    bool plainBytes(qsizetype from, qsizetype to) const;
    bool skipBlanks(qsizetype &at) const;

    const char *m_data = nullptr;
    qsizetype m_end = 0;
    qsizetype m_at = 0;
    Phase m_phase = Phase::Content;
    bool m_trusted = false;
    bool m_passOverText = false;
    bool m_rootSeen = false;
    bool m_doctypeSeen = false;
    bool m_pendingEnd = false;
    std::vector<QByteArrayView> m_open;

    QByteArrayView m_name;
    QByteArrayView m_attributes;
    QByteArrayView m_text;
    bool m_emptyElement = false;
    bool m_references = false;
    bool m_cdata = false;
    qsizetype m_tokenStart = 0;
    qsizetype m_tokenEnd = 0;
};

} // namespace orvel
