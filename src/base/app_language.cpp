#include "base/app_language.h"

#include "base/looked_up_keys.h"
#include "base/translation_table.h"
#include "base/user_defaults.h"

#include <QLocale>
#include <QSettings>

#include <utility>

namespace orvel {

namespace {

// The language of this thread's ThreadLanguage scope, if one is open.
thread_local std::optional<AppLanguage::Lang> t_threadLanguage;

} // namespace

AppLanguage &AppLanguage::shared()
{
    // The desktop's preferred languages are read once: every text lookup
    // resolves the language, and asking the platform each time would cost
    // more than the lookup itself (the score check looks up texts by the
    // hundred thousand).
    static AppLanguage *const instance = [] {
        auto *language = new AppLanguage(openUserDefaults(), [] {
            static const QStringList preferred = QLocale::system().uiLanguages();
            return preferred;
        });
        language->m_followsThreadLanguage = true;
        return language;
    }();
    return *instance;
}

AppLanguage::AppLanguage(std::shared_ptr<QSettings> defaults, PreferredLanguages preferred,
                         QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_preferred(std::move(preferred))
{
    // Anything but one of the five raw values (an older "zh-Hans", a typo)
    // means "follow the system"; it stays stored until the user chooses again.
    const QString stored = m_defaults->value(QLatin1String(kSettingsKey)).toString();
    m_language.store(fromRawValue(stored).value_or(Lang::System));
}

AppLanguage::~AppLanguage() = default;

void AppLanguage::setLanguage(Lang language)
{
    const bool changed = m_language.exchange(language) != language;
    m_defaults->setValue(QLatin1String(kSettingsKey), rawValue(language));
    syncUserDefaults(*m_defaults);
    if (changed)
        Q_EMIT languageChanged(language);
}

AppLanguage::ThreadLanguage::ThreadLanguage(Lang language) : m_outer(std::exchange(t_threadLanguage, language)) {}

AppLanguage::ThreadLanguage::~ThreadLanguage() { t_threadLanguage = m_outer; }

AppLanguage::Lang AppLanguage::resolved() const
{
    if (m_followsThreadLanguage && t_threadLanguage)
        return *t_threadLanguage;
    const Lang chosen = m_language.load();
    if (chosen != Lang::System)
        return chosen;
    return resolve(chosen, m_preferred ? m_preferred() : QStringList());
}

AppLanguage::Lang AppLanguage::resolve(Lang choice, const QStringList &preferredLanguages)
{
    if (choice != Lang::System)
        return choice;
    static const std::pair<QLatin1String, Lang> prefixes[] = {
        {QLatin1String("ja"), Lang::Ja},
        {QLatin1String("zh"), Lang::Zh}, // every Chinese script and region
        {QLatin1String("ko"), Lang::Ko},
        {QLatin1String("en"), Lang::En},
    };
    // Compared without making a lower-case copy: every text shown while the
    // language follows the system comes through here.
    for (const QString &entry : preferredLanguages) {
        for (const auto &[prefix, lang] : prefixes) {
            if (entry.startsWith(prefix, Qt::CaseInsensitive))
                return lang;
        }
    }
    return Lang::Ja;
}

QString AppLanguage::localized(const QString &key) const
{
    if (LookedUpKeys::isRecording())
        LookedUpKeys::note(key);
    const Lang shown = resolved();
    // A Japanese run never builds the table.
    if (shown == Lang::Ja)
        return key;
    const QString *text = TranslationTable::shared().text(key, shown);
    return text ? *text : key;
}

QString AppLanguage::localizedIn(const QString &context, const QString &key) const
{
    const QString qualified = context + QLatin1Char('|') + key;
    if (LookedUpKeys::isRecording())
        LookedUpKeys::note(qualified);
    const Lang shown = resolved();
    if (shown == Lang::Ja)
        return key;
    const TranslationTable &table = TranslationTable::shared();
    if (const QString *text = table.text(qualified, shown))
        return *text;
    const QString *text = table.text(key, shown);
    return text ? *text : key;
}

QString AppLanguage::localizedFormat(const QString &key, const QList<FormatArg> &args) const
{
    return formatTranslated(key, localized(key), args);
}

QString AppLanguage::rawValue(Lang lang)
{
    switch (lang) {
    case Lang::System:
        return QStringLiteral("system");
    case Lang::Ja:
        return QStringLiteral("ja");
    case Lang::En:
        return QStringLiteral("en");
    case Lang::Zh:
        return QStringLiteral("zh");
    case Lang::Ko:
        return QStringLiteral("ko");
    }
    return QStringLiteral("system");
}

std::optional<AppLanguage::Lang> AppLanguage::fromRawValue(const QString &raw)
{
    for (Lang lang : allCases()) {
        if (rawValue(lang) == raw)
            return lang;
    }
    return std::nullopt;
}

QList<AppLanguage::Lang> AppLanguage::allCases()
{
    return {Lang::System, Lang::Ja, Lang::En, Lang::Zh, Lang::Ko};
}

QString localizedFormat(const QString &key, const QList<FormatArg> &args)
{
    return AppLanguage::shared().localizedFormat(key, args);
}

} // namespace orvel
