// The palette names and the editor's tool, scale and assist texts are shown
// in every interface language, so each needs a row of the translation table.
#include "base/translation_table.h"
#include "model/note_color_catalog.h"
#include "model/piano_roll_tool.h"
#include "model/scale_assist_mode.h"
#include "model/scale_type.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Switches the shared interface language to Japanese for each test and puts the earlier one back
// afterwards, because the setting outlives a single test.
class JapaneseOnly : public ::testing::Test {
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

TEST_F(JapaneseOnly, EveryEditorTextHasARow)
{
    QStringList keys;
    for (const NoteColorCatalog &entry : NoteColorCatalog::table())
        keys.append(entry.colorName);
    for (ScaleType type : allScaleTypes())
        keys.append(displayNameKey(type));
    // In Japanese the lookups return their keys.
    for (ScaleAssistMode mode : allScaleAssistModes())
        keys << displayName(mode) << helpText(mode);
    // Both values of the flag are asked for, as each may give a text of its own.
    for (PianoRollTool tool : allPianoRollTools())
        keys << helpText(tool, false) << helpText(tool, true);

    const TranslationTable &table = TranslationTable::shared();
    QStringList missing;
    for (const QString &key : keys) {
        // Japanese is left out because the keys themselves are the Japanese texts.
        for (auto lang : {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
            if (!table.text(key, lang))
                missing.append(key);
        }
    }
    // A key without a row was appended once for each language, so it is cut down to one line in
    // the failure message.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(JapaneseOnly, NamesFollowTheInterfaceLanguage)
{
    // Overrides the fixture's Japanese. TearDown still restores the language from before SetUp,
    // since m_previous was taken there.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_EQ(NoteColorCatalog::all().at(5).localizedName(), QStringLiteral("Blue"));
    EXPECT_EQ(displayName(ScaleType::Blues), QStringLiteral("Blues"));
    EXPECT_EQ(displayName(ScaleAssistMode::Warn), QStringLiteral("Warnings"));
}

} // namespace
} // namespace orvel
