#include "editor/pictures/svg_survey.h"

#include "editor/pictures/svg_text_length.h"

#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace orvel {

namespace {

// The picture a `data:` URI holds. The renderer decodes what follows the
// last "base64," in it; a URI of percent-encoded bytes draws nothing here,
// but a reader of data URIs takes what follows its comma, so that is judged
// too.
QByteArray embeddedPicture(const QString &reference)
{
    const qsizetype base64 = reference.lastIndexOf(QLatin1String("base64,"));
    if (base64 >= 0)
        return QByteArray::fromBase64(reference.mid(base64 + 7).toLatin1());
    const qsizetype comma = reference.indexOf(QLatin1Char(','));
    if (comma < 0)
        return {};
    return QByteArray::fromPercentEncoding(reference.mid(comma + 1).toUtf8());
}

// An `<image>`'s reference: the renderer reads it trimmed, and loads the
// named file unless it starts "data". Any attribute named "href", whatever
// its prefix, is read: the renderer here reads "xlink:href", later ones
// "href" as well.
void surveyImage(const QXmlStreamAttributes &attributes, SvgSurvey &survey)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() != QLatin1String("href"))
            continue;
        const QString reference = attribute.value().trimmed().toString();
        if (reference.isEmpty())
            continue;
        if (reference.startsWith(QLatin1String("data:")))
            survey.embedded.append(embeddedPicture(reference));
        else
            survey.namesOtherFiles = true;
    }
}

// The '&'s in the text that may start a reference to a declared entity:
// each but those of a character reference or of the five entities XML
// itself declares, which add nothing.
template <typename Text> qint64 possibleReferences(Text text)
{
    qint64 count = 0;
    for (qsizetype at = text.indexOf(QLatin1Char('&')); at >= 0;
         at = text.indexOf(QLatin1Char('&'), at + 1)) {
        const Text after = text.sliced(at + 1);
        if (!after.startsWith(QLatin1Char('#')) && !after.startsWith(QLatin1String("amp;")) &&
            !after.startsWith(QLatin1String("lt;")) && !after.startsWith(QLatin1String("gt;")) &&
            !after.startsWith(QLatin1String("quot;")) && !after.startsWith(QLatin1String("apos;")))
            ++count;
    }
    return count;
}

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Past the quoted literal that starts at `at`, or to the text's end when it
// is never closed.
template <typename Text> qsizetype pastLiteral(Text text, qsizetype at)
{
    const qsizetype close = text.indexOf(QChar(text.at(at)), at + 1);
    return close < 0 ? text.size() : close + 1;
}

// A markup declaration ("<!ENTITY", "<!ATTLIST", ...) from `at`: where it
// ends, past its '>', and whether a quoted literal stands in it.
struct SubsetDeclaration {
    qsizetype end = 0;
    bool quoted = false;
};

template <typename Text> SubsetDeclaration declarationAt(Text text, qsizetype at)
{
    SubsetDeclaration declaration;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'>') {
            declaration.end = at + 1;
            return declaration;
        }
        if (c == u'"' || c == u'\'') {
            declaration.quoted = true;
            at = pastLiteral(text, at);
        } else {
            ++at;
        }
    }
    declaration.end = text.size();
    return declaration;
}

// Past `end`, searched from `from`, or to the text's end.
template <typename Text> qsizetype pastEnd(Text text, qsizetype from, QLatin1String end)
{
    const qsizetype found = text.indexOf(end, from);
    return found < 0 ? text.size() : found + end.size();
}

// The internal subset from `at` (past its '[') to its ']' can grow the
// text the reader hands on. Two forms do: a parameter entity, which the
// reader expands in the subset itself while it reads the document type, so
// that a few hundred bytes of "%a;" make gigabytes of declarations; and an
// attribute list giving a default value, which the reader adds to every
// element it names that lacks the attribute, so that one path's outline
// becomes every empty path's. General entities, counted by their
// references, attribute lists of "#IMPLIED" and "#REQUIRED" only, element
// and notation declarations, comments and instructions add nothing. Anything
// else is no declaration judged here, and counts as growing. `region` ends
// where the next "<!DOCTYPE" starts, or with the text (`last`): a subset
// that runs on into another document type is not read past it, and counts
// as growing too.
template <typename Text> bool subsetGrows(Text region, qsizetype at, bool last)
{
    while (at < region.size()) {
        const Text rest = region.sliced(at);
        const QChar first = rest.at(0);
        if (isXmlSpace(first)) {
            ++at;
        } else if (first == u']') {
            return false;
        } else if (rest.startsWith(QLatin1String("<!--"))) {
            at = pastEnd(region, at + 4, QLatin1String("-->"));
        } else if (rest.startsWith(QLatin1String("<?"))) {
            at = pastEnd(region, at + 2, QLatin1String("?>"));
        } else if (first == u'%') {
            // A reference to a parameter entity, which expands to nothing
            // where none is declared.
            at = pastEnd(region, at + 1, QLatin1String(";"));
        } else if (rest.startsWith(QLatin1String("<!ENTITY"))) {
            qsizetype name = 8;
            while (name < rest.size() && isXmlSpace(rest.at(name)))
                ++name;
            if (name < rest.size() && rest.at(name) == u'%')
                return true;
            at = declarationAt(region, at).end;
        } else if (rest.startsWith(QLatin1String("<!ATTLIST"))) {
            const SubsetDeclaration declaration = declarationAt(region, at);
            if (declaration.quoted)
                return true;
            at = declaration.end;
        } else if (rest.startsWith(QLatin1String("<!ELEMENT")) ||
                   rest.startsWith(QLatin1String("<!NOTATION"))) {
            at = declarationAt(region, at).end;
        } else {
            return true;
        }
    }
    return !last;
}

// Some document type's internal subset can grow the text. Every
// "<!DOCTYPE" is read, one inside a comment too: the reader takes only one,
// and which one is the reader's to tell. Each is read up to the next, so
// the text is read once however many it holds.
template <typename Text> bool someSubsetGrows(Text text)
{
    const QLatin1String documentType("<!DOCTYPE");
    for (qsizetype start = text.indexOf(documentType); start >= 0;) {
        const qsizetype next = text.indexOf(documentType, start + 1);
        const bool last = next < 0;
        const Text region = last ? text.sliced(start) : text.sliced(start, next - start);
        // Past the root's name and the external identifier, its literals
        // read whole, to the subset's '[' or the type's end.
        qsizetype at = documentType.size();
        while (at < region.size() && region.at(at) != u'>' && region.at(at) != u'[') {
            const QChar c = region.at(at);
            at = c == u'"' || c == u'\'' ? pastLiteral(region, at) : at + 1;
        }
        if (at < region.size() ? region.at(at) == u'[' && subsetGrows(region, at + 1, last) : !last)
            return true;
        start = next;
    }
    return false;
}

// The characters the reader decodes: it decodes the bytes by their
// byte-order mark or their first '<', as UTF-8 when neither tells; once an
// XML declaration names an encoding, it decodes the whole text again in that
// one. Not every encoding writes markup in ASCII bytes: UTF-7 writes '&' as
// "+ACY-", the EBCDIC code pages write '<' and '&' as 0x4C and 0x50. The
// bytes are read too, each as its Latin-1 character, for whatever part the
// reader decodes in the first encoding: in UTF-16 and UTF-32 every '&' holds
// the byte 0x26.
class TextAsRead {
  public:
    TextAsRead(const QByteArray &text, const QString &declaredEncoding) : m_bytes(text)
    {
        QStringDecoder decoder;
        if (!declaredEncoding.isEmpty())
            decoder = QStringDecoder(declaredEncoding.toUtf8().constData());
        else
            decoder = QStringDecoder(
                QStringDecoder::encodingForData(text, u'<').value_or(QStringDecoder::Utf8));
        if (decoder.isValid())
            m_decoded = decoder(text);
    }

    // The references the reader may find, in either reading.
    qint64 referenceCount() const
    {
        const qint64 inBytes = possibleReferences(QLatin1String(m_bytes));
        return m_decoded ? std::max(inBytes, possibleReferences(QStringView(*m_decoded))) : inBytes;
    }

    // A document type that can grow the text, in either reading.
    bool documentTypeGrows() const
    {
        return someSubsetGrows(QLatin1String(m_bytes)) ||
               (m_decoded && someSubsetGrows(QStringView(*m_decoded)));
    }

  private:
    const QByteArray &m_bytes;
    std::optional<QString> m_decoded;
};

// How long the entities a document declares become once expanded, each
// counted no further than `limit` + 1, the reader's own limit on one
// reference: an entity's text with each reference in it replaced, in turn,
// by what that reference becomes.
class EntityLengths {
  public:
    EntityLengths(const QXmlStreamEntityDeclarations &declarations, qint64 limit) : m_limit(limit)
    {
        for (const QXmlStreamEntityDeclaration &declaration : declarations)
            m_values.insert(declaration.name().toString(), declaration.value().toString());
    }

    // The longest any declared entity becomes, at most the limit: a longer
    // one is a fault the reader stops at.
    qint64 longest()
    {
        qint64 most = 0;
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
            most = std::max(most, std::min(lengthOf(it.key()), m_limit));
        return most;
    }

  private:
    qint64 lengthOf(const QString &name)
    {
        if (const auto known = m_lengths.constFind(name); known != m_lengths.cend())
            return *known;
        // An entity that refers back to itself is a fault the reader stops
        // at; until then it counts as long as it may be.
        m_lengths.insert(name, m_limit + 1);
        const QString value = m_values.value(name);
        qint64 length = value.size();
        for (qsizetype at = value.indexOf(QLatin1Char('&')); at >= 0 && length <= m_limit;
             at = value.indexOf(QLatin1Char('&'), at + 1)) {
            const qsizetype end = value.indexOf(QLatin1Char(';'), at);
            if (end < 0)
                break;
            const QString referred = value.mid(at + 1, end - at - 1);
            if (m_values.contains(referred))
                length += lengthOf(referred) - (end - at + 1);
        }
        length = std::min(length, m_limit + 1);
        m_lengths.insert(name, length);
        return length;
    }

    qint64 m_limit;
    QHash<QString, QString> m_values;
    QHash<QString, qint64> m_lengths;
};

} // namespace

bool SvgSurvey::withinBounds(qint64 maxTextBytes) const
{
    return textBytes <= maxTextBytes && entityBytes <= maxTextBytes && !documentTypeGrows &&
           readable && !namesOtherFiles;
}

SvgSurvey SvgSurvey::of(QByteArrayView bytes, qint64 maxTextBytes)
{
    SvgSurvey survey;
    const QByteArray text = SvgTextLength::text(bytes, maxTextBytes);
    survey.textBytes = text.size();
    if (survey.textBytes > maxTextBytes)
        return survey;

    // The text in the characters the reader decodes, known once it has read
    // the XML declaration (or found none), which comes first.
    std::optional<TextAsRead> asRead;
    QXmlStreamReader reader(text);
    // As the renderer reads: elements are told by their local name, and a
    // prefix bound to any namespace, or to none, changes nothing.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            asRead.emplace(text, reader.documentEncoding().toString());
            // The reader expands parameter entities while it reads the
            // document type, before it reports it: judged before it is
            // asked for anything more.
            survey.documentTypeGrows = asRead->documentTypeGrows();
            if (survey.documentTypeGrows)
                return survey;
            break;
        case QXmlStreamReader::DTD:
            // Declared before any element, so judged before any reference
            // is expanded. (The reader reports the start of the document,
            // declaration or none, before anything else.)
            if (!asRead)
                return survey;
            survey.entityBytes =
                asRead->referenceCount() *
                EntityLengths(reader.entityDeclarations(), reader.entityExpansionLimit()).longest();
            if (survey.entityBytes > maxTextBytes)
                return survey;
            break;
        case QXmlStreamReader::StartElement:
            if (reader.name() == QLatin1String("image"))
                surveyImage(reader.attributes(), survey);
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // The renderer opens and reads whole the style sheet this names.
            if (reader.processingInstructionTarget() == QLatin1String("xml-stylesheet"))
                survey.namesOtherFiles = true;
            break;
        default:
            break;
        }
    }
    survey.readable = !reader.hasError();
    return survey;
}

} // namespace orvel
