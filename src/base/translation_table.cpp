/*
 * Turns tab-separated resource files into a look-up from a Japanese text to its three
 * translations. Files are read in a fixed order, each line is split and unescaped into a row, and
 * the rows are folded into one hash table in which later rows win. Lines and files that cannot be
 * read are skipped with a message, so one bad line does not cost the rest of the table. The shared
 * table logs those messages while it is being built.
 */
#include "base/translation_table.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <optional>

namespace orvel {

namespace {

// These numbers index the array filled in build() as en, zh, ko, so the two orders must change
// together. Japanese is the key itself and has no column; System has none either, so a caller has
// to settle on a real language first.
int columnOf(AppLanguage::Lang lang)
{
    switch (lang) {
    case AppLanguage::Lang::En:
        return 0;
    case AppLanguage::Lang::Zh:
        return 1;
    case AppLanguage::Lang::Ko:
        return 2;
    case AppLanguage::Lang::System:
    case AppLanguage::Lang::Ja:
        break;
    }
    return -1;
}

// Undoes the file's escapes: "\t" tab, "\n" line break, "\\" backslash and
// "\#" number sign (a key starting with '#' would otherwise read as a
// comment). Any other backslash sequence is an error.
std::optional<QString> unescape(QStringView field)
{
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] != u'\\') {
            out += field[i];
            continue;
        }
        // Steps on to the character after the backslash; a backslash at the very end has none and
        // is an error.
        if (++i == field.size())
            return std::nullopt;
        switch (field[i].unicode()) {
        case 't':
            out += u'\t';
            break;
        case 'n':
            out += u'\n';
            break;
        case '\\':
        case '#':
            out += field[i];
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::optional<TranslationTable::Row> parseLine(QStringView line, QString *problem)
{
    // Splitting comes before unescaping, so an escaped "\t" stays inside its text instead of
    // starting a new column. Empty fields are kept by the split and reported below with their
    // column, counted from 1.
    const QList<QStringView> fields = line.split(u'\t');
    if (fields.size() != 4) {
        *problem = QStringLiteral("expected 4 tab-separated texts, found %1").arg(fields.size());
        return std::nullopt;
    }
    std::array<QString, 4> texts;
    for (int i = 0; i < 4; ++i) {
        const auto text = unescape(fields[i]);
        if (!text) {
            *problem = QStringLiteral("bad backslash escape in column %1").arg(i + 1);
            return std::nullopt;
        }
        if (text->isEmpty()) {
            *problem = QStringLiteral("column %1 is empty").arg(i + 1);
            return std::nullopt;
        }
        texts[i] = *text;
    }
    return TranslationTable::Row{texts[0], texts[1], texts[2], texts[3]};
}

} // namespace

const TranslationTable &TranslationTable::shared()
{
    static const TranslationTable table = [] {
        QStringList errors;
        // Files are read and rows are folded inside the initialiser of a static, so this runs
        // once, even if several threads ask first at the same time.
        TranslationTable built = build(compiledRows(&errors));
        for (const QString &error : std::as_const(errors))
            qWarning().noquote() << "[Translation] ⚠" << error;
        return built;
    }();
    return table;
}

TranslationTable TranslationTable::build(const QList<Row> &rows)
{
    TranslationTable table;
    table.m_entries.reserve(rows.size());
    for (const Row &row : rows)
        table.m_entries.insert_or_assign(row.ja, std::array<QString, 3>{row.en, row.zh, row.ko});
    return table;
}

QList<TranslationTable::Row> TranslationTable::parseRows(const QByteArray &data,
                                                         QStringList *errors)
{
    QList<Row> rows;
    const QString text = QString::fromUtf8(data);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Tested on the raw line, before unescaping, which is why a key written as "\#1" is read
        // as a row with the key "#1". Skipped lines still advance n, so reported numbers match the
        // file.
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString problem;
        if (const auto row = parseLine(line, &problem))
            rows.append(*row);
        else if (errors)
            errors->append(QStringLiteral("translations.tsv line %1: %2").arg(n + 1).arg(problem));
    }
    return rows;
}

QList<TranslationTable::Row> TranslationTable::compiledRows(QStringList *errors)
{
    // The main file first, then every file of the folder in name order, so a
    // repeated key takes the row read last.
    QStringList paths{QString::fromLatin1(kResourcePath)};
    const QString folder = QString::fromLatin1(kResourceFolder);
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        paths.append(folder + u'/' + name);

    QList<Row> rows;
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            if (errors)
                errors->append(QStringLiteral("%1 is missing from the program").arg(path));
            continue;
        }
        QStringList fileErrors;
        rows.append(parseRows(file.readAll(), &fileErrors));
        if (errors) {
            const QString fileName = path.section(u'/', -1);
            for (QString &error : fileErrors)
                errors->append(error.replace(QStringLiteral("translations.tsv"), fileName));
        }
    }
    return rows;
}

const QString *TranslationTable::text(const QString &key, AppLanguage::Lang lang) const
{
    const int column = columnOf(lang);
    if (column < 0)
        return nullptr;
    const auto it = m_entries.find(key);
    // The pointer leads into the table's own entry, so it is good only as long as the table is;
    // for shared() that is until the program exits.
    return it == m_entries.end() ? nullptr : &it->second[column];
}

} // namespace orvel
