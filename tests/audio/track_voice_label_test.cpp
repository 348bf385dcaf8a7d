/*
 * Checks which text trackVoiceLabel chooses from a track's voice and the voice in the settings:
 * the track's own if there is one, else a note that the settings' voice applies, else a hint to
 * set one up. The shared AppLanguage supplies the language, so each case sets it before asking.
 */
#include "audio/track_voice_label.h"

#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Lang = AppLanguage::Lang;

const QString kSettingsVoice = QStringLiteral("声：設定の声");
const QString kNoVoice = QStringLiteral(
    "声：まだ選ばれていません。設定で、声のモデルが入った NEUTRINO の場所を指定すると歌えます。");

class TrackVoiceLabelTest : public ::testing::Test {
  protected:
    // The language object is shared by the whole process, so the choice found here is put back in
    // TearDown for whatever test runs next.
    void SetUp() override { m_previous = AppLanguage::shared().language(); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_previous); }

  private:
    Lang m_previous = Lang::System;
};

TEST_F(TrackVoiceLabelTest, TheTracksVoiceThenTheSettingsVoiceThenTheHint)
{
    // Where both voices are given, the track's wins. Where only the settings' voice is given, the
    // label does not contain its name.
    const struct {
        Lang lang;
        const char *voice;
        const char *settingsVoice;
        QString expected;
    } cases[] = {
        // The track's own voice is a name: shown as it stands in every language.
        {Lang::Ja, "MERROW", "", QStringLiteral("MERROW")},
        {Lang::En, "波音リツ", "KIRITAN", QStringLiteral("波音リツ")},
        {Lang::En, " ", "", QStringLiteral(" ")}, // not trimmed: a blank name is a name
        {Lang::Ja, "", "KIRITAN", kSettingsVoice},
        {Lang::En, "", "KIRITAN", QStringLiteral("Voice: from Settings")},
        {Lang::Ja, "", "", kNoVoice},
        {Lang::En, "", "",
         QStringLiteral("Voice: not chosen yet. In Settings, set a NEUTRINO folder that contains "
                        "voice models to sing.")},
    };
    for (const auto &c : cases) {
        AppLanguage::shared().setLanguage(c.lang);
        EXPECT_EQ(trackVoiceLabel(QString::fromUtf8(c.voice), QString::fromUtf8(c.settingsVoice)),
                  c.expected)
            << c.voice << " / " << c.settingsVoice;
    }
}

} // namespace
} // namespace orvel
