#include "import/musicxml/musicxml_text_preparation.h"

#include "import/legacy_encoding.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace orvel {

namespace {

QString rootConverted(QString text)
{
    text.replace(QStringLiteral("<score-timewise"), QStringLiteral("<score-partwise"));
    text.replace(QStringLiteral("</score-timewise>"), QStringLiteral("</score-partwise>"));
    return text;
}

QString partIdentifier(const QString &attributes)
{
    static const QRegularExpression id(
        QStringLiteral(R"re((?:^|\s)id\s*=\s*(?:"([^"]*)"|'([^']*)'))re"));
    const QRegularExpressionMatch match = id.match(attributes);
    if (!match.hasMatch())
        return {};
    const QString doubleQuoted = match.captured(1);
    return doubleQuoted.isEmpty() ? match.captured(2) : doubleQuoted;
}

struct TimewisePart {
    QString attributes;
    QString measures;
};

} // namespace

QByteArray MusicXMLTextPreparation::timewiseToPartwise(const QByteArray &bytes)
{
    const std::optional<QString> decoded = decodeUtf8Strictly(bytes);
    if (!decoded || !decoded->contains(QStringLiteral("<score-timewise")))
        return bytes;
    const QString &text = *decoded;
    static const QRegularExpression measure(
        QStringLiteral(R"re(<measure(?=[\s>/])([^>]*?)(?:/>|>([\s\S]*?)</measure>))re"));
    static const QRegularExpression part(
        QStringLiteral(R"re(<part(?=[\s>/])([^>]*?)(?:/>|>([\s\S]*?)</part>))re"));

    QStringList order;
    QHash<QString, TimewisePart> partsById;
    qsizetype firstStart = -1;
    qsizetype lastEnd = -1;
    QRegularExpressionMatchIterator measures = measure.globalMatch(text);
    while (measures.hasNext()) {
        const QRegularExpressionMatch m = measures.next();
        if (firstStart < 0)
            firstStart = m.capturedStart(0);
        lastEnd = m.capturedEnd(0);
        const QString measureAttributes = m.captured(1);
        QRegularExpressionMatchIterator parts = part.globalMatch(m.captured(2));
        while (parts.hasNext()) {
            const QRegularExpressionMatch p = parts.next();
            const QString id = partIdentifier(p.captured(1));
            auto found = partsById.find(id);
            if (found == partsById.end()) {
                order.append(id);
                found = partsById.insert(id, TimewisePart{p.captured(1), {}});
            }
            found->measures += QStringLiteral("<measure") + measureAttributes + u'>' +
                               p.captured(2) + QStringLiteral("</measure>\n");
        }
    }
    if (firstStart < 0 || order.isEmpty())
        return rootConverted(text).toUtf8();

    QString out = rootConverted(text.left(firstStart));
    for (const QString &id : order) {
        const TimewisePart &p = partsById[id];
        out += QStringLiteral("<part") + p.attributes + QStringLiteral(">\n") + p.measures +
               QStringLiteral("</part>\n");
    }
    out += rootConverted(text.mid(lastEnd));
    return out.toUtf8();
}

QByteArray MusicXMLTextPreparation::stripIgnoredElements(const QByteArray &bytes)
{
    std::optional<QString> decoded = decodeUtf8Strictly(bytes);
    if (!decoded)
        return bytes;
    static const QStringList names = {
        "harmony", "figured-bass", "print",        "credit", "work-credit",
        "other-direction", "dynamics", "wedge",    "octave-shift", "bracket",
        "pedal",   "metronome-tuplet", "accordion-registration"};
    static const QList<std::pair<QRegularExpression, QRegularExpression>> patterns = [] {
        QList<std::pair<QRegularExpression, QRegularExpression>> list;
        for (const QString &name : names) {
            list.append({QRegularExpression(QStringLiteral("<") + name + QStringLiteral("[^/>]*>.*?</") +
                                                name + QStringLiteral(">"),
                                            QRegularExpression::DotMatchesEverythingOption),
                         QRegularExpression(QStringLiteral("<") + name + QStringLiteral("[^/]*/>"),
                                            QRegularExpression::DotMatchesEverythingOption)});
        }
        return list;
    }();
    QString &text = *decoded;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        // Most scores hold few of these kinds; skip the regex passes when
        // the name does not occur at all.
        if (!text.contains(QStringLiteral("<") + names[i]))
            continue;
        if (patterns[i].first.isValid())
            text.remove(patterns[i].first);
        if (patterns[i].second.isValid())
            text.remove(patterns[i].second);
    }
    return text.toUtf8();
}

int MusicXMLTextPreparation::decimalUnitScale(const QByteArray &bytes)
{
    const std::optional<QString> decoded = decodeUtf8Strictly(bytes);
    if (!decoded || !decoded->contains(u'.'))
        return 1;
    static const QRegularExpression decimal(QStringLiteral(
        R"re(<(duration|divisions|offset)(?=[\s>])[^>]*>\s*([-+]?[0-9]*\.[0-9]+)\s*<|make-time\s*=\s*["']\s*([-+]?[0-9]*\.[0-9]+))re"));
    int scale = 1;
    QRegularExpressionMatchIterator matches = decimal.globalMatch(*decoded);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const QString number = m.hasCaptured(2) ? m.captured(2) : m.captured(3);
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            continue;
        for (;;) {
            if (scale > 999)
                return 1000;
            const double scaled = value * scale;
            if (std::fabs(scaled - std::round(scaled)) < 0.000001)
                break;
            scale *= 10;
        }
    }
    return scale;
}

} // namespace orvel
