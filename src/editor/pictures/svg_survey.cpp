#include "editor/pictures/svg_survey.h"

#include "editor/pictures/svg_text_length.h"

#include <QString>
#include <QXmlStreamReader>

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

} // namespace

bool SvgSurvey::withinBounds(qint64 maxTextBytes) const
{
    return textBytes <= maxTextBytes && readable && !namesOtherFiles;
}

SvgSurvey SvgSurvey::of(QByteArrayView bytes, qint64 maxTextBytes)
{
    SvgSurvey survey;
    const QByteArray text = SvgTextLength::text(bytes, maxTextBytes);
    survey.textBytes = text.size();
    if (survey.textBytes > maxTextBytes)
        return survey;

    QXmlStreamReader reader(text);
    // As the renderer reads: elements are told by their local name, and a
    // prefix bound to any namespace, or to none, changes nothing.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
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
