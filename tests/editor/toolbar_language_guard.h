#pragma once
// Runs a test in one interface language and restores the previous one.
#include "base/app_language.h"

namespace orvel::test {

class LanguageGuard
{
public:
    explicit LanguageGuard(AppLanguage::Lang language) : m_previous(AppLanguage::shared().language())
    {
        AppLanguage::shared().setLanguage(language);
    }
    ~LanguageGuard() { AppLanguage::shared().setLanguage(m_previous); }
    LanguageGuard(const LanguageGuard &) = delete;
    LanguageGuard &operator=(const LanguageGuard &) = delete;

private:
    AppLanguage::Lang m_previous;
};

} // namespace orvel::test
