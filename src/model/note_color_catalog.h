#pragma once
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// One entry of the track colour palette: the softened colour and its
// Japanese name (its own translation key).
struct NoteColorCatalog {
    QString hex;       // "#RRGGBB"
    QString colorName; // e.g. "ブルーグリーン"

    // The 26 palette rows as written down (raw, not softened).
    static const QList<NoteColorCatalog> &table();
    // The palette the program uses: each row with its chroma halved,
    // computed once on first use.
    static const QList<NoteColorCatalog> &all();
    static const QStringList &allHexes();

    // A text equal, ignoring case, to a raw table hex becomes that row's
    // softened colour; any other text is returned unchanged.
    static QString canonicalHex(const QString &hex);
    // The palette entry whose softened hex equals the text, ignoring case.
    static std::optional<NoteColorCatalog> entry(const QString &hex);
    // The colour name in the interface language.
    QString localizedName() const;
};

} // namespace orvel
