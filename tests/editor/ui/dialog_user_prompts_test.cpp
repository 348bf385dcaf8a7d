// The open and save panels as the user meets them: where they open, the
// message inside them, and Qt's own texts in the interface language.
#include "editor/ui/dialog_user_prompts.h"

#include "app/qt_translations.h"
#include "base/file_panel_folder.h"
#include "base/ui/file_panel_dialog.h"
#include "base/ui/text_fit.h"
#include "base/ui/text_fit_check.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace orvel {
namespace {

// What a panel looked like when it was shown.
struct ShownPanel {
    QString folder;
    QString title;
    bool native = true;
    QString message;
    bool messageWhole = false;
    bool messageAboveFiles = false;
    QString typedName;
};

class DialogUserPromptsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        for (const char *folder : {"songs", "scores"})
            ASSERT_TRUE(QDir(scratch.path()).mkpath(QString::fromLatin1(folder)));
        FilePanelFolder::shared().setSongFile([this] { return songFile; });
        // Shows each panel, looks at it, types a name and answers `answer`.
        prompts.runFileDialog = [this](QFileDialog &dialog) -> std::optional<QString> {
            dialog.resize(640, 420);
            dialog.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            ShownPanel seen;
            seen.folder = dialog.directory().absolutePath();
            seen.title = dialog.windowTitle();
            seen.native = !dialog.testOption(QFileDialog::DontUseNativeDialog);
            if (QLabel *label = filePanelMessage(dialog)) {
                seen.message = label->text();
                seen.messageWhole = label->isVisible() && label->wordWrap() &&
                                    label->height() >= label->heightForWidth(label->width()) &&
                                    dialog.rect().contains(label->geometry());
                if (auto *files = dialog.findChild<QListView *>(QStringLiteral("listView")))
                    seen.messageAboveFiles =
                        label->geometry().bottom() < files->mapTo(&dialog, QPoint(0, 0)).y();
            }
            if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                name->selectAll();
                QTest::keyClicks(name, QStringLiteral("typed"));
                seen.typedName = name->text();
            }
            shown.append(seen);
            dialog.hide();
            return answer;
        };
    }
    void TearDown() override { FilePanelFolder::shared().setSongFile({}); }

    QString folder(const char *name) const { return QDir(scratch.path()).filePath(QString::fromLatin1(name)); }

    QTemporaryDir scratch;
    std::optional<QString> songFile;
    std::optional<QString> answer;
    DialogUserPrompts prompts{nullptr};
    QList<ShownPanel> shown;
};

TEST_F(DialogUserPromptsTest, PanelsOpenBesideTheSongElseWhereTheLastOneWasAnswered)
{
    UserPrompts::FilePanel panel;
    panel.message = QStringLiteral("曲か楽譜のファイルを選択");
    panel.nameFilters = UserPrompts::songAndScoreFilters();

    songFile = folder("songs") + QStringLiteral("/夜の歌.rkproj");
    answer = folder("scores") + QStringLiteral("/kagome.musicxml");
    EXPECT_EQ(prompts.chooseFileToOpen(panel), answer);

    // A song never saved: the folder the user just chose in.
    songFile.reset();
    panel.proposedName = QStringLiteral("夜の歌.rkproj");
    answer.reset();
    EXPECT_EQ(prompts.chooseFileToSave(panel), std::nullopt);
    // A cancelled panel leaves the last folder as it was.
    EXPECT_EQ(prompts.chooseFileToOpen(panel), std::nullopt);

    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].folder, folder("songs"));
    EXPECT_EQ(shown[1].folder, folder("scores"));
    EXPECT_EQ(shown[2].folder, folder("scores"));
    for (const ShownPanel &seen : shown) {
        // Qt's own dialog: it answers typed keys in the name field.
        EXPECT_FALSE(seen.native);
        EXPECT_EQ(seen.typedName, QStringLiteral("typed"));
    }
}

TEST_F(DialogUserPromptsTest, TheMessageIsShownWholeAboveTheFilesNotAsTheTitle)
{
    // As long as the MusicXML export's, with its second line.
    const QString message =
        QStringLiteral("MusicXML として書き出す（NEUTRINO 用に非圧縮 .musicxml）\n"
                       "歌わせるトラック「メロディー」だけを書き出します（NEUTRINO は複数のパートを"
                       "続けて歌うため）。別のトラックを書き出す時は、そのトラックを選んでください。");
    UserPrompts::FilePanel panel;
    panel.message = message;
    panel.nameFilters = UserPrompts::musicXMLWriteFilters();
    panel.proposedName = QStringLiteral("song.musicxml");
    answer = folder("scores") + QStringLiteral("/song.musicxml");
    prompts.chooseFileToSave(panel);

    // A panel without a message shows no empty line.
    UserPrompts::FilePanel bare;
    bare.nameFilters = UserPrompts::midiFilters();
    prompts.chooseFileToOpen(bare);

    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].message, message);
    EXPECT_TRUE(shown[0].messageWhole);
    EXPECT_TRUE(shown[0].messageAboveFiles);
    EXPECT_NE(shown[0].title, message);
    EXPECT_FALSE(shown[0].title.isEmpty());
    EXPECT_TRUE(shown[1].message.isEmpty());
}

TEST_F(DialogUserPromptsTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
    const auto texts = [](QFileDialog &dialog) {
        QStringList seen{dialog.windowTitle()};
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
            seen.append(buttons->button(QDialogButtonBox::Cancel)->text());
        if (auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel")))
            seen.append(lookIn->text());
        return seen;
    };
    QList<QStringList> seen;
    prompts.runFileDialog = [&](QFileDialog &dialog) -> std::optional<QString> {
        seen.append(texts(dialog));
        return std::nullopt;
    };
    UserPrompts::FilePanel panel;
    panel.proposedName = QStringLiteral("a.rkproj");

    ASSERT_TRUE(installQtTranslations(AppLanguage::Lang::Ja));
    prompts.chooseFileToSave(panel);
    prompts.chooseFileToOpen(panel);
    ASSERT_TRUE(installQtTranslations(AppLanguage::Lang::En));
    prompts.chooseFileToOpen(panel);

    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0], (QStringList{QStringLiteral("名前を付けて保存"), QStringLiteral("キャンセル"),
                                    QStringLiteral("アドレス:")}));
    EXPECT_EQ(seen[1].first(), QStringLiteral("開く"));
    EXPECT_EQ(seen[2], (QStringList{QStringLiteral("Open"), QStringLiteral("Cancel"),
                                    QStringLiteral("Look in:")}));
}

// A short question makes a narrow box, and the window manager, which writes
// the same question as the box's title beside its buttons, would shorten
// it: the box is as wide as its title needs, and the check finds nothing.
TEST_F(DialogUserPromptsTest, AShortQuestionsBoxIsAsWideAsItsTitleNeeds)
{
    const QString question = QStringLiteral("このバージョンを復元しますか？");
    const std::unique_ptr<QMessageBox> box = DialogUserPrompts::makeWarning(
        nullptr, question, question,
        QStringLiteral("現在の編集内容は失われます。事前にスナップショットを保存することをおすすめします。"),
        {{QStringLiteral("復元"), QMessageBox::DestructiveRole},
         {QStringLiteral("キャンセル"), QMessageBox::RejectRole}},
        1);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    EXPECT_GE(box->width(), TextFit::titleBarWidth(question));
    const QList<TextCut> cuts = TextFitCheck::inspect(box.get());
    EXPECT_TRUE(cuts.isEmpty()) << cuts.value(0).describe().toStdString();
}

} // namespace
} // namespace orvel
