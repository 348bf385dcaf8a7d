/*
 * Checks the folder diagram of the guide's settings section: which rows carry a tree corner, and
 * the texts, colours and font sizes in each row. The rows come from the guide's own content plus
 * one deeper row added by the test, and their labels are found by object name. The corner text is
 * also checked directly through GuideFolderRow::treePrefix.
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_folder_row.h"
#include "help/ui/guide_neutrino_folder_diagram.h"

namespace orvel {
namespace {

using testing::settle;

class GuideNeutrinoFolderDiagramTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// The rows of the first Folders block. A section that did not load and one without such a block
// end the same way: a recorded failure and an empty list.
QList<GuideBlock::FolderRow> settingsFolders()
{
    const auto result = GuideContent::load(GuideSection::Settings);
    if (const auto *content = std::get_if<GuideSectionContent>(&result))
        for (const GuideBlock &block : content->blocks)
            if (block.kind == GuideBlock::Kind::Folders)
                return block.folderRows;
    ADD_FAILURE() << "no folder diagram";
    return {};
}

TEST_F(GuideNeutrinoFolderDiagramTest, OneCornerPerNestedRowAndOnlyTheFirstHighlighted)
{
    // Language and text size are set before the diagram is built; the English note and the pixel
    // sizes expected below depend on them.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    TextScale::shared().setSize(TextScale::Size::XLarge);
    QList<GuideBlock::FolderRow> rows = settingsFolders();
    // A deeper row still draws one corner.
    rows.append({3, QStringLiteral("folder"), false, QStringLiteral("deep/"), QStringLiteral("その他")});
    GuideNeutrinoFolderDiagram diagram(rows);
    diagram.resize(820, 400);
    diagram.show();
    settle(diagram);

    const auto shown = diagram.findChildren<GuideFolderRow *>();
    // Five rows from the guide and the one appended. The loop indexes rows and shown together, so
    // a different count has to stop the test.
    ASSERT_EQ(shown.size(), 6);
    for (int i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        const auto corners = shown[i]->findChildren<StudioLabel *>(QStringLiteral("folderTreePrefix"));
        ASSERT_EQ(corners.size(), i == 0 ? 0 : 1);
        if (i > 0) {
            // An ideographic space and a single corner, even for the row at indent 3: depth does
            // not repeat the prefix.
            EXPECT_EQ(corners[0]->text(), QStringLiteral("\u3000└"));
            EXPECT_FALSE(corners[0]->isLookedUp());
            EXPECT_EQ(corners[0]->colorRole(), StudioColor::StudioTextFaint);
            EXPECT_EQ(corners[0]->font().pixelSize(), 16);
        }
        auto *name = shown[i]->findChild<StudioLabel *>(QStringLiteral("folderName"));
        auto *note = shown[i]->findChild<StudioLabel *>(QStringLiteral("folderNote"));
        auto *symbol = shown[i]->findChild<SymbolLabel *>(QStringLiteral("folderSymbol"));
        ASSERT_TRUE(name && note && symbol);
        const bool first = i == 0;
        // The highlight shows in the name and the symbol; the note keeps its colour in every row.
        EXPECT_EQ(name->colorRole(), first ? StudioColor::StudioAccent : StudioColor::StudioText);
        EXPECT_EQ(symbol->colorRole(),
                  first ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary);
        EXPECT_EQ(note->colorRole(), StudioColor::StudioTextTertiary);
        EXPECT_EQ(name->font().pixelSize(), 17);
        EXPECT_EQ(note->font().pixelSize(), 16);
        EXPECT_FALSE(name->font().bold());
        EXPECT_FALSE(note->font().bold());
        // The names are the same in every language.
        EXPECT_EQ(name->text(), rows[i].name);
    }
    // Unlike the names, the note is translated, so it appears in the language set at the start.
    EXPECT_EQ(shown[0]->findChild<StudioLabel *>(QStringLiteral("folderNote"))->text(),
              QStringLiteral("← choose this parent folder"));
}

TEST_F(GuideNeutrinoFolderDiagramTest, TreePrefixByIndent)
{
    EXPECT_EQ(GuideFolderRow::treePrefix(0), QString());
    // Any indent above zero gives the same prefix; only the top level has none.
    for (int indent : {1, 2, 5})
        EXPECT_EQ(GuideFolderRow::treePrefix(indent), QStringLiteral("\u3000└")) << indent;
}

} // namespace
} // namespace orvel
