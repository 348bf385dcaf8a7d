/*
 * Turns a description's Japanese form into display text: shown() looks it up whole, shortened or
 * with names filled in.
 */
#include "help/guide_file_operation_text.h"

namespace orvel::GuideFileOperationText {

QString sentencesBeforePlaceholder(const QString &written)
{
    const qsizetype at = written.indexOf(kPlaceholder);
    if (at < 0)
        return written;
    // The search runs backward from the placeholder: in "A。B%@。" it finds index 1, which leaves
    // "A。".
    const qsizetype end = written.lastIndexOf(u'。', at);
    return end < 0 ? QString() : written.left(end + 1);
}

QString shown(const QString &written, const QStringList &formatNames, const Lookup &lookup)
{
    if (!written.contains(kPlaceholder))
        return lookup(written);
    if (formatNames.isEmpty()) {
        const QString before = sentencesBeforePlaceholder(written);
        return before.isEmpty() ? QString() : lookup(before);
    }
    // Looked up before the names go in, since the key itself contains the placeholder.
    QString text = lookup(written);
    text.replace(kPlaceholder, formatNames.join(kNameSeparator));
    return text;
}

} // namespace orvel::GuideFileOperationText
