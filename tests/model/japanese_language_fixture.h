#pragma once
// Texts that go through the interface language are checked in Japanese, the
// language every text is written in, whatever the machine's locale.
#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {

class JapaneseLanguageFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        m_previous = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

  private:
    AppLanguage::Lang m_previous = AppLanguage::Lang::System;
};

} // namespace orvel
