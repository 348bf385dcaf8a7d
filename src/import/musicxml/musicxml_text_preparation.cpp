/*
 * Reshapes decoded score text by searching and cutting strings, without building an XML tree. One
 * step turns measures that hold parts into parts that hold measures, one cuts out ignored
 * elements, and one finds the factor that makes decimal time values whole. The steps share no
 * state. The cutting helpers copy the stretches between cuts to a new string and return the input
 * itself when nothing was cut.
 */
#include "import/musicxml/musicxml_text_preparation.h"

#include "import/musicxml/xml_element_scanner.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace orvel {

namespace {

QString rootConverted(QString text)
{
    // The start tag is matched without its ">" because attributes such as version may follow the
    // name.
    text.replace(QStringLiteral("<score-timewise"), QStringLiteral("<score-partwise"));
    text.replace(QStringLiteral("</score-timewise>"), QStringLiteral("</score-partwise>"));
    return text;
}

QString partIdentifier(const QString &attributes)
{
    // The name must stand at the start or after white space, so xml:id is not taken for id. The
    // value is in group 1 for double quotes and in group 2 for single quotes.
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

// With measures 1 and 2 each holding P1 and P2, the result is P1 with measures 1 and 2, then P2
// with measures 1 and 2. Text before the first measure and after the last is kept; what stands
// between measures outside the parts is dropped.
QString MusicXMLTextPreparation::timewiseToPartwiseText(const QString &text)
{
    if (!text.contains(QStringLiteral("<score-timewise")))
        return text;
    const QList<XmlElementScanner::Element> measures =
        XmlElementScanner(text, u"measure", u">/", true).all();

    // QHash has no fixed order, so this list keeps the ids in the order they first appear, and the
    // parts are written out that way.
    QStringList order;
    QHash<QString, TimewisePart> partsById;
    for (const XmlElementScanner::Element &m : measures) {
        // 8 is the length of "<measure" and the 5 further down that of "<part". The slices keep
        // the leading space, so they can be put straight after a tag name again.
        const QStringView measureAttributes =
            QStringView(text).sliced(m.start + 8, m.attributesEnd - m.start - 8);
        if (m.selfClosing())
            continue;
        for (const XmlElementScanner::Element &p :
             XmlElementScanner(text, u"part", u">/", true).all(m.contentStart, m.contentEnd)) {
            const QString attributes = text.mid(p.start + 5, p.attributesEnd - p.start - 5);
            const QString id = partIdentifier(attributes);
            auto found = partsById.find(id);
            // The attributes come from the part's first appearance; later ones only add measures.
            // Parts without an id share the empty key and so become one part.
            if (found == partsById.end()) {
                order.append(id);
                found = partsById.insert(id, TimewisePart{attributes, {}});
            }
            found->measures += QStringLiteral("<measure");
            found->measures += measureAttributes;
            found->measures += u'>';
            // An empty part still gets its measure, without content, so its later measures do not
            // move forward.
            if (!p.selfClosing())
                found->measures +=
                    QStringView(text).sliced(p.contentStart, p.contentEnd - p.contentStart);
            found->measures += QStringLiteral("</measure>\n");
        }
    }
    if (measures.isEmpty() || order.isEmpty())
        return rootConverted(text);

    QString out = rootConverted(text.left(measures.first().start));
    for (const QString &id : order) {
        const TimewisePart &p = partsById[id];
        out += QStringLiteral("<part") + p.attributes + QStringLiteral(">\n") + p.measures +
               QStringLiteral("</part>\n");
    }
    out += rootConverted(text.mid(measures.last().end));
    return out;
}

namespace {

// Every <name ...>...</name> whose start tag holds no "/", up to the first
// end tag of that name (names that merely begin with `name` count too, as
// they only stand inside such an element).
QString withoutElements(const QString &text, const QString &name)
{
    const QString open = u'<' + name;
    const QString close = QStringLiteral("</") + name + u'>';
    ForwardSearch slashes(text, u"/");
    ForwardSearch tagEnds(text, u">");
    ForwardSearch closings(text, close);
    QString out;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(open, at)) >= 0) {
        const qsizetype afterName = at + open.size();
        const qsizetype slash = slashes.from(afterName);
        const qsizetype tagEnd = tagEnds.from(afterName);
        const qsizetype closing = tagEnd < 0 ? -1 : closings.from(tagEnd + 1);
        // A slash inside the start tag leaves the element alone, which is how <wedge type="stop"/>
        // is left for withoutEmptyElements. The search resumes after the name, so "at" always
        // moves on and the loop ends.
        if (tagEnd < 0 || (slash >= 0 && slash < tagEnd) || closing < 0) {
            at = afterName;
            continue;
        }
        out += QStringView(text).sliced(copied, at - copied);
        copied = at = closing + close.size();
    }
    // A cut always ends beyond position 0, so 0 here means that nothing was cut.
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// Every <name .../>: from the name to the first "/", which must close the tag.
QString withoutEmptyElements(const QString &text, const QString &name)
{
    const QString open = u'<' + name;
    ForwardSearch slashes(text, u"/");
    QString out;
    qsizetype copied = 0;
    qsizetype at = 0;
    while ((at = text.indexOf(open, at)) >= 0) {
        const qsizetype afterName = at + open.size();
        const qsizetype slash = slashes.from(afterName);
        if (slash < 0)
            break;
        if (slash + 1 >= text.size() || text[slash + 1] != u'>') {
            at = afterName;
            continue;
        }
        out += QStringView(text).sliced(copied, at - copied);
        copied = at = slash + 2;
    }
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

} // namespace

const QList<QByteArrayView> &MusicXMLTextPreparation::ignoredElementNames()
{
    // The names are searched as prefixes, so a new entry needs care: "part" would also match
    // <part-list> and cut from there to the first </part>.
    static const QList<QByteArrayView> names = {"harmony",
                                                "figured-bass",
                                                "print",
                                                "credit",
                                                "work-credit",
                                                "other-direction",
                                                "dynamics",
                                                "wedge",
                                                "octave-shift",
                                                "bracket",
                                                "pedal",
                                                "metronome-tuplet",
                                                "accordion-registration"};
    return names;
}

QString MusicXMLTextPreparation::stripIgnoredElementsText(QString text)
{
    for (const QByteArrayView latin1 : ignoredElementNames()) {
        const QString name = QString::fromLatin1(latin1);
        if (!text.contains(u'<' + name))
            continue;
        // Paired elements must go first. On <harmony><root/></harmony> the empty-element pass
        // would take the slash of <root/> for the end of harmony and leave a stray </harmony>.
        text = withoutEmptyElements(withoutElements(text, name), name);
    }
    return text;
}

int MusicXMLTextPreparation::decimalUnitScaleText(const QString &text)
{
    if (!text.contains(u'.'))
        return 1;
    static const QRegularExpression decimal(QStringLiteral(
        R"re(<(duration|divisions|offset)(?=[\s>])[^>]*>\s*([-+]?[0-9]*\.[0-9]+)\s*<|make-time\s*=\s*["']\s*([-+]?[0-9]*\.[0-9]+))re"));
    // One scale serves the whole text and only grows. Values already whole stay whole, since a
    // larger scale is a multiple of the earlier one.
    int scale = 1;
    QRegularExpressionMatchIterator matches = decimal.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        const QString number = m.hasCaptured(2) ? m.captured(2) : m.captured(3);
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            continue;
        // For 0.25 the products are 0.25, 2.5 and 25, so the scale stops at 100. A value such as
        // 0.3333 is not whole at 100 either and ends at the cap of 1000.
        for (;;) {
            if (scale > 999)
                return 1000;
            const double scaled = value * scale;
            // The tolerance absorbs binary rounding: 0.07 times 100 comes out slightly above 7.
            if (std::fabs(scaled - std::round(scaled)) < 0.000001)
                break;
            scale *= 10;
        }
    }
    return scale;
}

} // namespace orvel
