/*
 * Checks the record of translation keys that a running program looks up, and the verdict on each
 * key against the table. AppLanguage notes keys as a side effect of its lookups;
 * LookedUpKeys::take hands them over sorted and without duplicates, and empties the record. The
 * record belongs to the process, not to a language object, so a test must switch it on before its
 * lookups and off afterwards.
 */
#include "base/looked_up_keys.h"

#include "base/app_language.h"
#include "base/translation_table.h"
#include "settings_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

class LookedUpKeysTest : public orvel::testing::SettingsFixture {
  protected:
    // Switches off the process-wide record however the test ended, so that later tests do not add
    // to it.
    void TearDown() override { LookedUpKeys::setRecording(false); }
};

TEST_F(LookedUpKeysTest, TheLookupNotesEveryKeyFromEveryThreadWhileTheRecordIsOn)
{
    AppLanguage language(freshDefaults(), [] { return QStringList{QStringLiteral("en-US")}; });
    // Looked up before recording starts, so this key must be absent from the result.
    language.localized(QStringLiteral("記録の前"));
    LookedUpKeys::setRecording(true);
    EXPECT_TRUE(LookedUpKeys::take().isEmpty());

    // Japanese runs skip the table but are still noted; formats are noted by
    // their key; workers look texts up side by side with the main thread.
    language.setLanguage(AppLanguage::Lang::Ja);
    language.localized(QStringLiteral("主の窓"));
    language.setLanguage(AppLanguage::Lang::En);
    language.localizedFormat(QStringLiteral("%d 個の音"), {FormatArg(3)});
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&language, w] {
            // As 500 is a multiple of 50, each worker runs through the same 50 keys ten times, and
            // the four collide on the same entries.
            for (int i = 0; i < 500; ++i)
                language.localized(QStringLiteral("裏の検査 %1").arg((w * 500 + i) % 50));
        });
    // Joining first makes sure that all the workers' keys are in before the take.
    for (std::thread &worker : workers)
        worker.join();

    const QStringList keys = LookedUpKeys::take();
    // 50 keys from the workers plus one plain text and one format.
    EXPECT_EQ(keys.size(), 52);
    EXPECT_TRUE(keys.contains(QStringLiteral("主の窓")));
    EXPECT_TRUE(keys.contains(QStringLiteral("%d 個の音")));
    EXPECT_TRUE(keys.contains(QStringLiteral("裏の検査 49")));
    EXPECT_FALSE(keys.contains(QStringLiteral("記録の前")));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // A take starts the record afresh; switching it off forgets what is left.
    EXPECT_TRUE(LookedUpKeys::take().isEmpty());
    // Noted while the record is on, then dropped by switching it off without a take.
    language.localized(QStringLiteral("残り"));
    LookedUpKeys::setRecording(false);
    language.localized(QStringLiteral("記録の後"));
    EXPECT_TRUE(LookedUpKeys::take().isEmpty());
}

TEST_F(LookedUpKeysTest, NamesAKeyWithoutARowOrWithABlankLanguage)
{
    // Each row holds the key, then English, Chinese and Korean. A lone space or tab counts as
    // blank.
    const TranslationTable table = TranslationTable::build({
        {QStringLiteral("保存"), QStringLiteral("Save"), QStringLiteral("保存"), QStringLiteral("저장")},
        {QStringLiteral("空白"), QStringLiteral("Blank"), QStringLiteral(" "), QStringLiteral("공백")},
        {QStringLiteral("英語なし"), QStringLiteral("\t"), QStringLiteral("无"), QStringLiteral("없음")},
    });
    // An empty problem means the key is fine. A key with Japanese letters needs a row with its
    // texts filled in; one without any passes even with no row.
    const struct {
        const char *key;
        const char *problem;
    } cases[] = {
        {"保存", ""},
        {"新しい札", "no row"},
        {"空白", "no Chinese text"},
        {"英語なし", "no English text"},
        {"せかい", "no row"},
        {"ｱｲｳ", "no row"}, // half-width kana are Japanese too
        // No Japanese: reads the same everywhere.
        {"NEUTRINO", ""},
        {"C / Am    (♮)", ""},
        {"…", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LookedUpKeys::problem(table, QString::fromUtf8(c.key)), QString::fromUtf8(c.problem))
            << c.key;
}

} // namespace
