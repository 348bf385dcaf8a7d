/*
 * Keeps names and pitch classes of the scales in one table from which every function here answers.
 * Lookups by type index the table directly, while lookups by stored name search it. The list of
 * types is built from the same rows, so it follows the table without separate upkeep. The tables
 * are static, so the references handed out stay valid while the program runs.
 */
#include "model/scale_type.h"

#include "base/app_language.h"

#include <array>

namespace orvel {

namespace {

// The pitch classes lie in 0...11 and start with the root at 0; ScaleAssist::snap compares a
// pitch's distance from the root with them.
struct ScaleRow {
    ScaleType type;
    const char *raw;
    const char *displayName; // UTF-8
    QList<int> pitchClasses;
};

// The rows follow the enum's order, because scaleRow uses the enum number as index. A new scale
// needs an enum case, a row at the same position and a larger array size. Pitch classes do not
// identify a scale: the major pentatonic and Yonanuki rows have the same ones.
const std::array<ScaleRow, 17> &scaleRows()
{
    static const std::array<ScaleRow, 17> rows = {{
        {ScaleType::Major, "major", "長調 (Major)", {0, 2, 4, 5, 7, 9, 11}},
        {ScaleType::NaturalMinor,
         "natural-minor",
         "自然短音階 (Natural Minor)",
         {0, 2, 3, 5, 7, 8, 10}},
        {ScaleType::HarmonicMinor,
         "harmonic-minor",
         "和声短音階 (Harmonic Minor)",
         {0, 2, 3, 5, 7, 8, 11}},
        {ScaleType::MelodicMinor,
         "melodic-minor",
         "旋律短音階 (Melodic Minor)",
         {0, 2, 3, 5, 7, 9, 11}},
        {ScaleType::Dorian, "dorian", "ドリアン (Dorian)", {0, 2, 3, 5, 7, 9, 10}},
        {ScaleType::Phrygian, "phrygian", "フリジアン (Phrygian)", {0, 1, 3, 5, 7, 8, 10}},
        {ScaleType::Lydian, "lydian", "リディアン (Lydian)", {0, 2, 4, 6, 7, 9, 11}},
        {ScaleType::Mixolydian,
         "mixolydian",
         "ミクソリディアン (Mixolydian)",
         {0, 2, 4, 5, 7, 9, 10}},
        {ScaleType::Locrian, "locrian", "ロクリアン (Locrian)", {0, 1, 3, 5, 6, 8, 10}},
        {ScaleType::MajorPent,
         "major-pentatonic",
         "メジャーペンタトニック (Major Pentatonic)",
         {0, 2, 4, 7, 9}},
        {ScaleType::MinorPent,
         "minor-pentatonic",
         "マイナーペンタトニック (Minor Pentatonic)",
         {0, 3, 5, 7, 10}},
        {ScaleType::JapaneseYona, "japanese-yonanuki", "ヨナ抜き音階 (Yonanuki)", {0, 2, 4, 7, 9}},
        {ScaleType::Okinawan, "okinawan", "琉球音階 (Okinawan)", {0, 4, 5, 7, 11}},
        {ScaleType::Blues, "blues", "ブルース (Blues)", {0, 3, 5, 6, 7, 10}},
        {ScaleType::WholeTone, "whole-tone", "全音音階 (Whole Tone)", {0, 2, 4, 6, 8, 10}},
        {ScaleType::Diminished,
         "diminished",
         "ディミニッシュ (Diminished)",
         {0, 2, 3, 5, 6, 8, 9, 11}},
        {ScaleType::Chromatic,
         "chromatic",
         "クロマチック (Chromatic)",
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    }};
    return rows;
}

const ScaleRow &scaleRow(ScaleType type)
{
    return scaleRows()[static_cast<size_t>(type)];
}

} // namespace

const QList<ScaleType> &allScaleTypes()
{
    // Filled on the first call by running the lambda once; later calls return the same list.
    static const QList<ScaleType> types = [] {
        QList<ScaleType> list;
        for (const ScaleRow &r : scaleRows())
            list.append(r.type);
        return list;
    }();
    return types;
}

QString rawValue(ScaleType type)
{
    return QString::fromLatin1(scaleRow(type).raw);
}

std::optional<ScaleType> scaleTypeFromRawValue(const QString &raw)
{
    // The whole stored name must match, so a display name or another letter case finds nothing.
    for (const ScaleRow &r : scaleRows()) {
        if (raw == QLatin1StringView(r.raw))
            return r.type;
    }
    return std::nullopt;
}

QString displayNameKey(ScaleType type)
{
    return QString::fromUtf8(scaleRow(type).displayName);
}

QString displayName(ScaleType type)
{
    return AppLanguage::shared().localized(displayNameKey(type));
}

const QList<int> &pitchClasses(ScaleType type)
{
    return scaleRow(type).pitchClasses;
}

} // namespace orvel
