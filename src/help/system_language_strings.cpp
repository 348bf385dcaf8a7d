/*
 * Translates a key through a catalogue that is read from the resource on first use and kept from
 * then on. lookup() finds the desktop's language and passes it to text(), which falls back to the
 * key.
 */
#include "help/system_language_strings.h"

#include "base/translation_table.h"

#include <QFile>
#include <QLocale>
#include <QtDebug>

namespace orvel::SystemLanguageStrings {

namespace {

const TranslationTable &catalogue()
{
    static const TranslationTable table = [] {
        QFile file(QString::fromLatin1(kResourcePath));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning().noquote() << "the system-language catalogue is missing:" << kResourcePath;
            // An empty table keeps the program running: lookups find nothing and text() returns
            // its key.
            return TranslationTable::build({});
        }
        QStringList errors;
        const QList<TranslationTable::Row> rows = TranslationTable::parseRows(file.readAll(), &errors);
        // Row errors are only logged; the rows that were returned still go into the table.
        for (const QString &error : errors)
            qWarning().noquote() << "system-language catalogue:" << error;
        return TranslationTable::build(rows);
    }();
    return table;
}

} // namespace

QString text(const QString &key, AppLanguage::Lang lang)
{
    // Japanese needs no catalogue, so this path doesn't load it.
    if (lang == AppLanguage::Lang::Ja || lang == AppLanguage::Lang::System)
        return key;
    const QString *found = catalogue().text(key, lang);
    return found ? *found : key;
}

AppLanguage::Lang desktopLanguage()
{
    return AppLanguage::resolve(AppLanguage::Lang::System, QLocale::system().uiLanguages());
}

QString lookup(const QString &key)
{
    return text(key, desktopLanguage());
}

} // namespace orvel::SystemLanguageStrings
