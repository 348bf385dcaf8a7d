#include "synthesis/neutrino_folder_verdict.h"

#include "base/app_language.h"
#include "neutrino_folder_fixture.h"

#include <functional>

namespace orvel::test {
namespace {

using Kind = NEUTRINOInstallationFinder::ExecutableCheck::Kind;

class NEUTRINOFolderVerdictTest : public NeutrinoFolderFixture {
  protected:
    void SetUp() override { AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja); }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

  private:
    AppLanguage::Lang m_language = AppLanguage::shared().language();
};

// Which folder the card sends the user to: only the one NEUTRINO right
// inside the chosen folder, never a guess between two or a deeper one.
TEST_F(NEUTRINOFolderVerdictTest, TheOneNEUTRINOInsideIsSuggestedAndNoOtherFolder)
{
    const struct {
        const char *what;
        std::function<void()> build;
        QString suggested; // relative to the chosen folder; empty: none
    } cases[] = {
        {"the folder an unzip leaves", [&] { installation("c1/NEUTRINO"); }, "NEUTRINO"},
        {"beside files and a broken folder",
         [&] {
             installation("c2/NEUTRINO_v3");
             file("c2/readme.txt");
             file("c2/old/bin/neutrino");
         },
         "NEUTRINO_v3"},
        {"two of them",
         [&] {
             installation("c3/a");
             installation("c3/b");
         },
         {}},
        {"one level deeper", [&] { installation("c4/unzipped/NEUTRINO"); }, {}},
        {"nothing inside", [&] { QDir().mkpath(home() + "/c5"); }, {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.build();
        const QString chosen = home() + QStringLiteral("/c%1").arg(++n);
        const NEUTRINOFolderVerdict verdict =
            NEUTRINOFolderVerdict::ofStatus(NEUTRINOInstallationFinder::status(chosen));
        EXPECT_FALSE(verdict.found());
        EXPECT_EQ(verdict.heading(), QStringLiteral("NEUTRINO のフォルダではありません"));
        if (c.suggested.isEmpty()) {
            EXPECT_EQ(verdict.suggestedFolder(), std::nullopt);
            EXPECT_TRUE(verdict.hint().isEmpty());
        } else {
            EXPECT_EQ(verdict.suggestedFolder(), chosen + QLatin1Char('/') + c.suggested);
            EXPECT_EQ(verdict.hint(),
                      QStringLiteral("中にある「%1」フォルダを選んでください").arg(c.suggested));
        }
    }
}

// NEUTRINO found when the folder passes the checks its card shows: in the
// settings the four parts on disk, whatever the test start answers.
TEST_F(NEUTRINOFolderVerdictTest, FoundFollowsTheChecksOfTheCard)
{
    const QString whole = installation("whole/NEUTRINO");
    QDir().mkpath(whole + QStringLiteral("/model/A"));
    const QString noModel = installation("bare/NEUTRINO");
    for (const auto &answer :
         {std::optional<NEUTRINOInstallationFinder::ExecutableCheck>{},
          std::optional(NEUTRINOInstallationFinder::ExecutableCheck{Kind::Broken, "x"})}) {
        const NEUTRINOFolderVerdict settings = NEUTRINOFolderVerdict::ofCheckList(
            whole, NEUTRINOFolderCheckList::items(whole, answer));
        EXPECT_TRUE(settings.found());
        EXPECT_EQ(settings.heading(), QStringLiteral("NEUTRINOが見つかりました"));
        EXPECT_EQ(settings.suggestedFolder(), std::nullopt);
    }
    // Without its model folder the settings list fails it; the welcome
    // screen's card checks only the programs.
    EXPECT_FALSE(
        NEUTRINOFolderVerdict::ofCheckList(noModel, NEUTRINOFolderCheckList::items(noModel, {}))
            .found());
    EXPECT_TRUE(
        NEUTRINOFolderVerdict::ofStatus(NEUTRINOInstallationFinder::status(noModel)).found());
    EXPECT_FALSE(NEUTRINOFolderVerdict::ofCheckList(whole, {}).found());
}

} // namespace
} // namespace orvel::test
