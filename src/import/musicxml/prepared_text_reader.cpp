/*
 * Passes the events of an XML text reader on to a ScoreEventHandler. The entry point sets up a
 * Bridge over the handler, and the reader calls that bridge for tags, text and errors. Each start
 * tag is wrapped in a MarkedTag, which answers the handler's questions from the parsed attributes.
 * Tag and bridge keep references to the caller's attribute names, so those strings must last for
 * the whole run.
 */
#include "import/musicxml/prepared_text_reader.h"

#include "import/musicxml/musicxml_parser_state.h"

namespace orvel {

namespace {

class MarkedTag : public ScoreTag {
  public:
    // Keeps a reference to the attributes, so a handler may use the tag only during its
    // startElement call.
    MarkedTag(MusicXMLElement element, const XmlEventHandler::Attributes &attributes,
              const QString &origAttribute, const QString &passAttribute)
        : ScoreTag(element), m_attributes(attributes), m_orig(origAttribute), m_pass(passAttribute)
    {
    }

    std::optional<QString> attribute(QLatin1StringView name) const override
    {
        const auto found = m_attributes.constFind(QString(name));
        if (found == m_attributes.constEnd())
            return std::nullopt;
        return *found;
    }

    int64_t measurePass() const override
    {
        // A mark that does not parse as an integer counts as pass 1, and smaller numbers are
        // raised to 1: 0 gives 1, 3 stays 3.
        const std::optional<int64_t> pass = integerValue(m_attributes.value(m_pass));
        return pass ? std::max<int64_t>(*pass, 1) : 1;
    }

    QString measureNumber() const override
    {
        // The mark wins whenever it is present, even if empty; the written number is only the
        // fallback.
        const auto orig = m_attributes.constFind(m_orig);
        return orig != m_attributes.constEnd() ? *orig
                                               : m_attributes.value(QStringLiteral("number"));
    }

  private:
    const XmlEventHandler::Attributes &m_attributes;
    const QString &m_orig;
    const QString &m_pass;
};

class Bridge : public XmlEventHandler {
  public:
    Bridge(ScoreEventHandler &handler, const QString &orig, const QString &pass)
        : m_handler(handler), m_orig(orig), m_pass(pass)
    {
    }

    bool startElement(const QString &name, const Attributes &attributes) override
    {
        return m_handler.startElement(
            MarkedTag(musicXMLElementOf(QStringView(name)), attributes, m_orig, m_pass));
    }

    bool characters(const QString &text) override
    {
        // These bytes go away when the call returns, so they are passed as not lasting.
        const QByteArray utf8 = text.toUtf8();
        return m_handler.characters(utf8, false, false);
    }

    bool endElement(const QString &name) override
    {
        return m_handler.endElement(musicXMLElementOf(QStringView(name)));
    }

    void fatalError(qint64 line) override { m_handler.fatalError(line); }

  private:
    ScoreEventHandler &m_handler;
    const QString &m_orig;
    const QString &m_pass;
};

} // namespace

XmlEventReader::Outcome PreparedTextReader::run(const QByteArray &prepared,
                                                ScoreEventHandler &handler,
                                                const QString &origAttribute,
                                                const QString &passAttribute)
{
    Bridge bridge(handler, origAttribute, passAttribute);
    return XmlEventReader::run(prepared, bridge);
}

} // namespace orvel
