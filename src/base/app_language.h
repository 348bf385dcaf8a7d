#pragma once

#include "base/text_format.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// The interface language: the user's choice (follow the system, or one of the
// four languages the application is written in), its resolution to the
// language actually shown, and the lookup of every user-visible text. Every
// text is written in Japanese where it is used and that Japanese text is its
// own lookup key.
class AppLanguage : public QObject {
    Q_OBJECT

public:
    enum class Lang { System, Ja, En, Zh, Ko };

    using PreferredLanguages = std::function<QStringList()>;

    // The application's one instance, reading the user defaults and the
    // desktop's preferred languages. Created on first use, never destroyed.
    static AppLanguage &shared();

    // A separate instance over the given defaults and preferred-language
    // source; the application itself only ever uses shared().
    AppLanguage(std::shared_ptr<QSettings> defaults, PreferredLanguages preferred,
                QObject *parent = nullptr);
    ~AppLanguage() override;

    Lang language() const { return m_language.load(); }
    void setLanguage(Lang language);

    // The language texts are shown in; never System.
    Lang resolved() const;

    // The text to show for a Japanese key: the key itself in Japanese, and
    // also whenever the table has no text for the shown language.
    QString localized(const QString &key) const;

    // The text of a key that one place shows otherwise than the others: the
    // table's row "<context>|<key>", else the key's own row. In Japanese the
    // key itself. "エラー" titling the box of one error is "Error" in English
    // (context "alert-title"), where the issues window's "エラー" names the
    // errors of a list, "Errors".
    QString localizedIn(const QString &context, const QString &key) const;

    // The looked-up format filled with the arguments. A translation whose
    // placeholders differ from its key's is not used: the key's own format is.
    QString localizedFormat(const QString &key, const QList<FormatArg> &args) const;

    // Resolution of a choice against the preferred languages (most wanted
    // first, as the desktop reports them, e.g. "fr-CA", "zh-Hant-TW").
    static Lang resolve(Lang choice, const QStringList &preferredLanguages);

    static QString rawValue(Lang lang);
    static std::optional<Lang> fromRawValue(const QString &raw);
    static QList<Lang> allCases();

    static constexpr const char *kSettingsKey = "orvel.language";

    // While one lives on a thread, the shared instance's texts on that thread
    // are in `language`: work handed to another thread is done in the
    // language it was asked in, and never reads the user's choice, which
    // the main thread may be changing meanwhile. Scopes nest.
    class ThreadLanguage {
      public:
        explicit ThreadLanguage(Lang language);
        ~ThreadLanguage();
        ThreadLanguage(const ThreadLanguage &) = delete;
        ThreadLanguage &operator=(const ThreadLanguage &) = delete;

      private:
        std::optional<Lang> m_outer;
    };

Q_SIGNALS:
    void languageChanged(orvel::AppLanguage::Lang language);

private:
    std::shared_ptr<QSettings> m_defaults;
    PreferredLanguages m_preferred;
    // Written on the main thread, read on any: a mix or a score check on
    // another thread looks texts up while the settings may change it.
    std::atomic<Lang> m_language{Lang::System};
    // The shared instance follows a thread's own language (ThreadLanguage).
    bool m_followsThreadLanguage = false;
};

// The Japanese format key looked up through AppLanguage::shared() and filled
// with the arguments, e.g. localizedFormat("長いフレーズ（%.1f秒）", 2.5).
QString localizedFormat(const QString &key, const QList<FormatArg> &args);

template <typename... Args>
    requires(std::constructible_from<FormatArg, const Args &> && ...)
QString localizedFormat(const QString &key, const Args &...args)
{
    return localizedFormat(key, QList<FormatArg>{FormatArg(args)...});
}

} // namespace orvel

Q_DECLARE_METATYPE(orvel::AppLanguage::Lang)
