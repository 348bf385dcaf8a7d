/*
 * Chooses the language of Qt's own texts and keeps at most one translator installed for it. Both
 * overloads end in the one taking a Lang, which removes the previous translator before it looks
 * for the next, so a failed load leaves none.
 */
#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvel {

std::optional<QString> qtLanguageOverride(AppLanguage::Lang choice)
{
    switch (choice) {
    case AppLanguage::Lang::System:
        return std::nullopt;
    case AppLanguage::Lang::Ja:
        return QStringLiteral("ja");
    case AppLanguage::Lang::En:
        return QStringLiteral("en");
    case AppLanguage::Lang::Zh:
        return QStringLiteral("zh-Hans");
    case AppLanguage::Lang::Ko:
        return QStringLiteral("ko");
    }
    return std::nullopt;
}

bool installQtTranslations(AppLanguage::Lang choice)
{
    static QTranslator *installed = nullptr;
    // Comes before every return, so a change from Ja to En does not keep the Japanese texts.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const auto code = qtLanguageOverride(choice);
    const QLocale locale = code ? QLocale(*code) : QLocale::system();
    // Also taken for System on an English desktop.
    if (locale.language() == QLocale::English)
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    // installTranslator takes no ownership: the static pointer holds the translator until the next
    // call deletes it.
    installed = translator.release();
    QCoreApplication::installTranslator(installed);
    return true;
}

bool installQtTranslations(const AppLanguage &interface)
{
    return installQtTranslations(interface.resolved());
}

} // namespace orvel
