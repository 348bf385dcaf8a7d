#pragma once

#include "base/app_language.h"
#include "base/text_hash.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <unordered_map>

namespace orvel {

// The English, Simplified Chinese and Korean texts of the Japanese texts the
// application shows. The rows are compiled into the program as
// ":/data/translations.tsv" and the files of ":/data/translations/" (the
// format is described at the top of the main file).
class TranslationTable {
public:
    struct Row {
        QString ja; // the key: the Japanese text exactly as shown
        QString en;
        QString zh; // Simplified Chinese
        QString ko;
    };

    // The table of the compiled-in rows, built once on first use.
    static const TranslationTable &shared();

    // One entry per distinct key; a repeated key takes all three texts from
    // its last row.
    static TranslationTable build(const QList<Row> &rows);

    // Reads rows from the data file's text. Lines that cannot be read are
    // left out and described in `errors` (with their line numbers).
    static QList<Row> parseRows(const QByteArray &data, QStringList *errors = nullptr);

    // The compiled-in rows in file order.
    static QList<Row> compiledRows(QStringList *errors = nullptr);

    // The text for `lang` (En, Zh or Ko), or nullptr when the key has no row
    // or the language has no column.
    const QString *text(const QString &key, AppLanguage::Lang lang) const;

    qsizetype size() const { return static_cast<qsizetype>(m_entries.size()); }

    static constexpr const char *kResourcePath = ":/data/translations.tsv";
    // More rows, one file per area ("import.tsv", "editor.tsv", ...), read
    // after the main file in name order.
    static constexpr const char *kResourceFolder = ":/data/translations";

private:
    // Every text shown in English, Chinese or Korean is looked up here, so
    // keyed with TextHash rather than Qt's string hash (see there).
    std::unordered_map<QString, std::array<QString, 3>, TextHash, std::equal_to<>> m_entries;
};

} // namespace orvel
