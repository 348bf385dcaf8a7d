/*
 * Builds MusicXML text by pasting strings together, from single notes up to whole scores. Bodies
 * from note, rest and divisions go into measure, measures go into scoreWith or scoreWithParts, and
 * these add the part list and close the root that header opens. Nothing is escaped or checked, so
 * callers can pass child elements as text and can write faulty values on purpose.
 */
#include "musicxml_fixture.h"

namespace orvel::test {

namespace {

// Leaves <score-partwise> open; the caller has to append the parts and the closing tag.
QString header(const QString &parts)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
                          "<part-list>") +
           parts + QStringLiteral("</part-list>\n");
}

QString scorePart(const QString &id, const QString &name)
{
    return QStringLiteral("<score-part id=\"%1\"><part-name>%2</part-name></score-part>").arg(id, name);
}

} // namespace

QString scoreWith(const QString &measures, const QString &partName)
{
    return header(scorePart(QStringLiteral("P1"), partName)) + QStringLiteral("<part id=\"P1\">") +
           measures + QStringLiteral("</part>\n</score-partwise>\n");
}

QString scoreWithParts(const QString &first, const QString &second, const QString &firstName,
                       const QString &secondName)
{
    return header(scorePart(QStringLiteral("P1"), firstName) + scorePart(QStringLiteral("P2"), secondName)) +
           QStringLiteral("<part id=\"P1\">") + first + QStringLiteral("</part>\n<part id=\"P2\">") +
           second + QStringLiteral("</part>\n</score-partwise>\n");
}

// The extra text is filled in last and lands after <duration>, so a % sign inside it is not taken
// for a placeholder.
QString note(const QString &step, int octave, int duration, const QString &extra)
{
    return QStringLiteral("<note><pitch><step>%1</step><octave>%2</octave></pitch>"
                          "<duration>%3</duration>%4</note>")
        .arg(step)
        .arg(octave)
        .arg(duration)
        .arg(extra);
}

QString rest(int duration, const QString &extra)
{
    return QStringLiteral("<note><rest/><duration>%1</duration>%2</note>").arg(duration).arg(extra);
}

// An empty number leaves the attribute out altogether instead of writing number="". The extra text
// goes inside <lyric>, after <text>.
QString lyric(const QString &text, const QString &number, const QString &extra)
{
    const QString attribute = number.isEmpty() ? QString() : QStringLiteral(" number=\"%1\"").arg(number);
    return QStringLiteral("<lyric%1><text>%2</text>%3</lyric>").arg(attribute, text, extra);
}

// The attributes are pasted straight after the tag name, so they need their own leading space, as
// in " number=\"2\"".
QString measure(const QString &body, const QString &attributes)
{
    return QStringLiteral("<measure") + attributes + u'>' + body + QStringLiteral("</measure>");
}

QString divisions(int value)
{
    return QStringLiteral("<attributes><divisions>%1</divisions></attributes>").arg(value);
}

} // namespace orvel::test
