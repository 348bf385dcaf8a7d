/*
 * Holds the Japanese keys for over-limit songs, which keep %d so that translation can look them up
 * unchanged.
 */
#include "import/import_limit.h"

namespace orvel {

QString ImportLimit::TooManyNotes::key()
{
    return QStringLiteral("このファイルは音の数が多すぎるため（%d 音を越えています）、開きませんでした。"
                          "元のソフトで曲をいくつかに分けて書き出してから開いてください。");
}

QString ImportLimit::TooManyNotes::text()
{
    // Plain digits without grouping: %d becomes 200000, in the untranslated key.
    return key().replace(QStringLiteral("%d"), QString::number(maxNotes));
}

QString ImportLimit::TooManyTracks::key()
{
    return QStringLiteral("このファイルはトラックの数が多すぎるため（%d トラックを越えています）、"
                          "開きませんでした。元のソフトでトラックを減らすか、曲をいくつかに分けて"
                          "書き出してから開いてください。");
}

} // namespace orvel
