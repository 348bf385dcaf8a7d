/*
 * Checks the terms summary in two stages: the sections compiled into the program, and the list of
 * items built from them for a given AppLanguage. The Japanese list is the base order, and the
 * other languages must show the same list with a note in front. Site, agreement address, edition
 * and contact text are compared with their constants or functions, so they must come through
 * translation unchanged.
 */
#include "help/terms_summary.h"

#include "app/web_services/web_links.h"
#include "base/app_language.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using TermKind = TermsSummary::Item::Kind;

class TermsSummaryTest : public ::testing::Test {
  protected:
    // Settings file and preferred languages are both handed in, so neither the user's settings nor
    // the machine's locale decides the outcome. The choice is set after construction and so holds
    // whatever the file contained.
    std::unique_ptr<AppLanguage> language(AppLanguage::Lang choice, QStringList preferred = {"ja-JP"})
    {
        auto settings = std::make_shared<QSettings>(m_dir.filePath("Orvel.conf"), QSettings::IniFormat);
        auto lang = std::make_unique<AppLanguage>(settings, [preferred] { return preferred; });
        lang->setLanguage(choice);
        return lang;
    }
    static QList<TermKind> kinds(const QList<TermsSummary::Item> &items)
    {
        QList<TermKind> result;
        for (const auto &item : items)
            result << item.kind;
        return result;
    }

    // Lives in the fixture, so the folder of the settings file outlasts the language objects,
    // which are locals of the tests.
    QTemporaryDir m_dir;
};

// The Japanese page from top to bottom. The remark belongs after the second of the five sections,
// the source and the warning after the third.
const QList<TermKind> kPage = {TermKind::Section, TermKind::Section, TermKind::Remark, TermKind::Section, TermKind::Source,
                           TermKind::Warning, TermKind::Section, TermKind::Section, TermKind::Contact, TermKind::Closing};

TEST_F(TermsSummaryTest, TheCompiledSectionsAreReadable)
{
    const QList<TermsSummary::Section> sections = TermsSummary::sections();
    ASSERT_EQ(sections.size(), 5);
    EXPECT_EQ(sections.first().title, QStringLiteral("Orvel について"));
    // The count shows that one body stays Japanese, and the index below shows which: 0 + 0 + 1 + 0
    // + 0 = 1.
    int untranslated = 0;
    for (const auto &section : sections)
        untranslated += section.bodyTranslated ? 0 : 1;
    EXPECT_EQ(untranslated, 1);
    EXPECT_FALSE(sections.at(2).bodyTranslated);
    EXPECT_TRUE(sections.at(2).body.startsWith(QStringLiteral("（NEUTRINO公式の利用許諾契約書より要約）\n")));

    QString error;
    // Broken JSON gives an empty list and an error text. Valid JSON whose section has only a title
    // gives an empty list as well.
    EXPECT_TRUE(TermsSummary::parseSections("{", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(TermsSummary::parseSections(R"({"sections":[{"title":"x"}]})").isEmpty());
}

TEST_F(TermsSummaryTest, JapaneseHasNoNoteAndStartsWithTheAppsSection)
{
    // An explicit Japanese choice must win over an English system, while System takes the first
    // preferred language, here ja-JP, although en-US follows.
    for (const auto &[choice, preferred] :
         {std::pair{AppLanguage::Lang::Ja, QStringList{"en-US"}},
          std::pair{AppLanguage::Lang::System, QStringList{"ja-JP", "en-US"}}}) {
        const auto lang = language(choice, preferred);
        const auto items = TermsSummary::items(*lang);
        EXPECT_EQ(kinds(items), kPage);
        EXPECT_EQ(items.first().title, QStringLiteral("Orvel について"));
    }
}

TEST_F(TermsSummaryTest, OtherLanguagesOpenWithTheNoteAndKeepTheFixedTexts)
{
    const QString edition = QString::fromLatin1(TermsSummary::kEdition);
    const QString agreement = QString::fromLatin1(WebLinks::kNeutrinoAgreementURL);
    const QString librariesBody = TermsSummary::sections().at(2).body;
    for (const AppLanguage::Lang choice :
         {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        SCOPED_TRACE(AppLanguage::rawValue(choice).toStdString());
        const auto lang = language(choice);
        const auto items = TermsSummary::items(*lang);
        QList<TermKind> expected = kPage;
        expected.prepend(TermKind::Note);
        // This has to stop the test on a mismatch, because the checks below take the first and
        // last item of the list.
        ASSERT_EQ(kinds(items), expected);
        EXPECT_TRUE(items.first().text.contains(neutrinoSiteURL().toString()));
        EXPECT_TRUE(items.last().text.contains(neutrinoSiteURL().toString()));
        for (const auto &item : items) {
            if (item.kind == TermKind::Source) {
                EXPECT_TRUE(item.text.contains(agreement));
                EXPECT_TRUE(item.text.contains(edition));
                EXPECT_TRUE(item.text.contains(QString::fromLatin1(TermsSummary::kCheckedOn)));
            }
            if (item.kind == TermKind::Contact)
                EXPECT_EQ(item.text, TermsSummary::contactBlock());
        }
        // Every section shows translated except the one body that stays Japanese.
        for (qsizetype i = 0; i < TermsSummary::sections().size(); ++i) {
            const auto &section = TermsSummary::sections().at(i);
            // Looks the section up by its translated title, so a title shown untranslated is
            // already caught by the end() check, which also guards the dereferences after it.
            const auto shown = std::find_if(items.begin(), items.end(), [&](const auto &item) {
                return item.kind == TermKind::Section && item.title == lang->localized(section.title);
            });
            ASSERT_NE(shown, items.end());
            EXPECT_NE(shown->title, section.title);
            if (section.bodyTranslated)
                EXPECT_NE(shown->text, section.body);
            else
                EXPECT_EQ(shown->text, librariesBody);
        }
    }
}

TEST_F(TermsSummaryTest, TheContactBlockNamesOnlyTheRightsHolderSiteAndContactDesk)
{
    EXPECT_EQ(TermsSummary::contactBlock(),
              QStringLiteral("• 権利者：Studio NEUTRINO\n• 公式サイト：https://studio-neutrino.com/\n"
                             "• お問い合わせ：公式サイトのお問い合わせ窓口"));
}

} // namespace
} // namespace orvel
