#include "import/musicxml/lyric_line_scanner.h"

namespace orvel {

bool LyricLineScanner::startElement(const QString &name, const Attributes &attributes)
{
    if (name == u"part") {
        ++ordinal;
    } else if (name == u"lyric") {
        keysByPartOrdinal[ordinal].insert(attributes.value(QStringLiteral("number"),
                                                           QStringLiteral("1")));
    }
    return true;
}

} // namespace orvel
