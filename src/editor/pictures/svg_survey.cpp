#include "editor/pictures/svg_survey.h"

#include "editor/pictures/svg_text_length.h"

#include <QHash>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QXmlStreamReader>

#include <algorithm>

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

// The references the reader may find, counted in the characters it reads.
// It decodes the bytes by their byte-order mark or their first '<', as
// UTF-8 when neither tells; once an XML declaration names an encoding, it
// decodes the whole text again in that one. Not every encoding writes '&'
// as the byte 0x26: UTF-7 writes it "+ACY-", the EBCDIC code pages 0x50.
// The bytes are counted too, each 0x26 as a '&', for whatever part the
// reader decodes in the first encoding: in UTF-16 and UTF-32 every '&'
// holds that byte.
qint64 referencesRead(const QByteArray &text, const QString &declaredEncoding)
{
    QStringDecoder decoder;
    if (!declaredEncoding.isEmpty())
        decoder = QStringDecoder(declaredEncoding.toUtf8().constData());
    else
        decoder = QStringDecoder(
            QStringDecoder::encodingForData(text, u'<').value_or(QStringDecoder::Utf8));
    const qint64 inBytes = possibleReferences(QLatin1String(text));
    if (!decoder.isValid())
        return inBytes;
    const QString decoded = decoder(text);
    return std::max(inBytes, possibleReferences(QStringView(decoded)));
}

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
    return textBytes <= maxTextBytes && entityBytes <= maxTextBytes && readable && !namesOtherFiles;
}

SvgSurvey SvgSurvey::of(QByteArrayView bytes, qint64 maxTextBytes)
{
    SvgSurvey survey;
    const QByteArray text = SvgTextLength::text(bytes, maxTextBytes);
    survey.textBytes = text.size();
    if (survey.textBytes > maxTextBytes)
        return survey;

    // The encoding the XML declaration names, which the reader decodes the
    // text in from then on.
    QString declaredEncoding;
    QXmlStreamReader reader(text);
    // As the renderer reads: elements are told by their local name, and a
    // prefix bound to any namespace, or to none, changes nothing.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            declaredEncoding = reader.documentEncoding().toString();
            break;
        case QXmlStreamReader::DTD:
            // Declared before any element, so judged before any reference
            // is expanded.
            survey.entityBytes =
                referencesRead(text, declaredEncoding) *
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
