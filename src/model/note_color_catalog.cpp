/*
 * Holds the track colour palette and leads from its raw colours to the softened ones. table() is
 * the written source, all() derives the softened palette from it row by row, and allHexes() lists
 * only those colours. Each is a static built on its first call and handed out by const reference,
 * so later calls cost nothing more. canonicalHex() relies on table() and all() keeping the same
 * order.
 */
#include "model/note_color_catalog.h"

#include "base/app_language.h"
#include "base/color_functions.h"

namespace orvel {

const QList<NoteColorCatalog> &NoteColorCatalog::table()
{
    // Row order matters: the first row supplies MusicTrack's default colour. A name is also the
    // key for its translation, and a raw hex taken out here is no longer recognised by
    // canonicalHex().
    static const QList<NoteColorCatalog> rows = {
        {QStringLiteral("#33CCBB"), QStringLiteral("ブルーグリーン")},
        {QStringLiteral("#FFCC11"), QStringLiteral("オレンジ")},
        {QStringLiteral("#FFEE11"), QStringLiteral("イエロー")},
        {QStringLiteral("#FFBBCC"), QStringLiteral("ピンク")},
        {QStringLiteral("#DD4444"), QStringLiteral("レッド")},
        {QStringLiteral("#3366CC"), QStringLiteral("ブルー")},
        {QStringLiteral("#33AAEE"), QStringLiteral("スカイブルー")},
        {QStringLiteral("#FFDD44"), QStringLiteral("ゴールド")},
        {QStringLiteral("#FF6666"), QStringLiteral("コーラルレッド")},
        {QStringLiteral("#BBDD22"), QStringLiteral("ライムグリーン")},
        {QStringLiteral("#FFCCAA"), QStringLiteral("アプリコット")},
        {QStringLiteral("#99CCFF"), QStringLiteral("ペールブルー")},
        {QStringLiteral("#FFAACC"), QStringLiteral("ローズピンク")},
        {QStringLiteral("#99EEDD"), QStringLiteral("ミントグリーン")},
        {QStringLiteral("#FF6699"), QStringLiteral("マゼンタピンク")},
        {QStringLiteral("#00BBDD"), QStringLiteral("ターコイズ")},
        {QStringLiteral("#FF7722"), QStringLiteral("バーミリオン")},
        {QStringLiteral("#0077DD"), QStringLiteral("コバルトブルー")},
        {QStringLiteral("#BB6688"), QStringLiteral("モーブ")},
        {QStringLiteral("#8888CC"), QStringLiteral("ラベンダー")},
        {QStringLiteral("#CCAA88"), QStringLiteral("キャメル")},
        {QStringLiteral("#DDAACC"), QStringLiteral("ライラック")},
        {QStringLiteral("#FFBB00"), QStringLiteral("アンバー")},
        {QStringLiteral("#FF66BB"), QStringLiteral("フューシャ")},
        {QStringLiteral("#33DD99"), QStringLiteral("スプリンググリーン")},
        {QStringLiteral("#BB88EE"), QStringLiteral("バイオレット")},
    };
    return rows;
}

const QList<NoteColorCatalog> &NoteColorCatalog::all()
{
    static const QList<NoteColorCatalog> palette = [] {
        QList<NoteColorCatalog> entries;
        for (const NoteColorCatalog &row : table())
            entries.append({chromaScaledHex(row.hex, 0.5), row.colorName});
        return entries;
    }();
    return palette;
}

const QStringList &NoteColorCatalog::allHexes()
{
    static const QStringList hexes = [] {
        QStringList list;
        for (const NoteColorCatalog &entry : all())
            list.append(entry.hex);
        return list;
    }();
    return hexes;
}

QString NoteColorCatalog::canonicalHex(const QString &hex)
{
    const QList<NoteColorCatalog> &rows = table();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The index found in the raw rows is used in the softened ones: #33ccbb matches row 0 and
        // gives the softened colour of row 0. The whole text is compared, so a colour without its
        // # is returned as it came.
        if (rows[i].hex.compare(hex, Qt::CaseInsensitive) == 0)
            return all()[i].hex;
    }
    return hex;
}

// Searches the softened colours only and does not translate a raw hex; canonicalHex() does that.
std::optional<NoteColorCatalog> NoteColorCatalog::entry(const QString &hex)
{
    for (const NoteColorCatalog &candidate : all()) {
        if (candidate.hex.compare(hex, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return std::nullopt;
}

QString NoteColorCatalog::localizedName() const
{
    return AppLanguage::shared().localized(colorName);
}

} // namespace orvel
