/*
 * Counts the <part> starts and files each <lyric>'s number, "1" if absent, under the current count
 * for later lookup.
 */
#include "import/musicxml/lyric_line_scanner.h"

namespace orvel {

bool LyricLineScanner::startElement(const ScoreTag &tag)
{
    if (tag.element() == MusicXMLElement::Part) {
        ++ordinal;
    } else if (tag.element() == MusicXMLElement::Lyric) {
        keysByPartOrdinal[ordinal].insert(
            tag.attribute(QLatin1StringView("number"), QStringLiteral("1")));
    }
    return true;
}

} // namespace orvel
