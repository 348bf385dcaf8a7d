/*
 * Runs the autosave history model on a real controller, with Japanese wording and a clock that the
 * tests move by hand. The helpers put snapshots on disk, reload() brings them into the model, and
 * rows() flattens the list into strings to compare. Snapshot names and row ages follow the same
 * clock, which makes texts such as "1 分前" exact. A model tester checks the model's behaviour
 * throughout and aborts on a violation.
 */
#include "app/autosave/auto_save_history_model.h"

#include "app/autosave/auto_save_manager.h"
#include "base/app_language.h"
#include "app/editor_controller_fixture.h"

#include <QAbstractItemModelTester>

namespace orvel {
namespace {

using Kind = AutoSaveHistoryModel::RowKind;
using testing::songOf;
using testing::sungTrack;

class AutoSaveHistoryModelTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        // The language is shared by the whole process, so the old one is kept here for TearDown to
        // put back.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeController();
        openSong(songOf(QStringLiteral("open"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
        model = std::make_unique<AutoSaveHistoryModel>(*controller);
        // Ages are counted from the test's clock. With the real time they would change from run to
        // run.
        model->now = [this] { return clock; };
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void TearDown() override
    {
        // The tester watches the model through a pointer, so it goes first.
        tester.reset();
        model.reset();
        AppLanguage::shared().setLanguage(m_language);
    }

    // The clock moves a minute first, so each snapshot has its own name and ages fall on whole
    // minutes. The title gains the seconds modulo 1000, which differ by 60 between neighbouring
    // writes. Without that the song would be unchanged, and an automatic write would give back the
    // earlier snapshot.
    AutoSaveSnapshot write(bool manual, std::optional<QString> label = {})
    {
        clock = clock.addSecs(60);
        MusicDocument song = state->pianoRollVM().document();
        song.title += QString::number(clock.toSecsSinceEpoch() % 1000);
        return *state->autoSave().writeSnapshot(song, manual, label);
    }

    // A manual snapshot another unsaved song left behind.
    AutoSaveSnapshot leaveOther(const QString &title)
    {
        clock = clock.addSecs(60);
        const QString path = autoSaves() + QStringLiteral("/session-other/") +
                             AutoSaveManager::fileNameForDate(clock);
        QDir().mkpath(QFileInfo(path).path());
        // The call returns an error if there is one, so an empty result means the song was
        // written.
        EXPECT_FALSE(SongFile::writeToPath(songOf(title, {}), path).has_value());
        // The title goes into the JSON as it stands, so it must hold no quote or backslash.
        writeFile(path + QStringLiteral(".meta"),
                  QStringLiteral(R"({"label":null,"manual":true,"noteCount":0,"title":"%1","projectPath":null})")
                      .arg(title)
                      .toUtf8());
        // The list starts with the newest snapshot, and the clock has just moved on, so the first
        // entry is the one written above.
        return state->autoSave().unsavedSessionSnapshots().constFirst();
    }

    QStringList rows() const
    {
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row);
            out.append(index.data().toString() +
                       (model->kindAt(row) == Kind::snapshot
                            ? QStringLiteral(" | ") + index.data(AutoSaveHistoryModel::DetailLineRole).toString() +
                                  QStringLiteral(" | ") + index.data(AutoSaveHistoryModel::NoteCountRole).toString()
                            : QString()));
        }
        return out;
    }

    std::unique_ptr<AutoSaveHistoryModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(AutoSaveHistoryModelTest, RowsOfTheSongThenTheUnsavedSection)
{
    model->reload();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("履歴がまだありません。\n編集後にオートセーブが走るかスナップショットを保存してください。")});
    EXPECT_FALSE(model->flags(model->index(0)).testFlag(Qt::ItemIsSelectable));

    leaveOther(QStringLiteral("よそ"));
    // With an empty title the detail line is the age alone, without the dot that would separate
    // the two.
    leaveOther(QString());
    model->reload();
    // The hint stays, since the open song still has no snapshot of its own. The two others were
    // written 60 seconds apart.
    EXPECT_EQ(rows(), (QStringList{
                          QStringLiteral("履歴がまだありません。\n編集後にオートセーブが走るかスナップショットを保存してください。"),
                          QStringLiteral("保存していない曲のスナップショット"),
                          QStringLiteral("手動 | 0 秒前 | 0 音符"),
                          QStringLiteral("手動 | よそ · 1 分前 | 0 音符"),
                      }));

    write(false);
    write(true, QStringLiteral("サビ前"));
    model->reload();
    const QStringList now = rows();
    // Two snapshots of the song, the heading, and two of other songs. The hint has given way.
    ASSERT_EQ(now.size(), 5);
    EXPECT_EQ(now[0], QStringLiteral("サビ前 | 0 秒前 | 2 音符"));
    EXPECT_EQ(now[1], QStringLiteral("自動 | 1 分前 | 2 音符"));
    EXPECT_EQ(model->kindAt(2), Kind::heading);
    EXPECT_FALSE(model->flags(model->index(2)).testFlag(Qt::ItemIsSelectable));
    EXPECT_TRUE(model->flags(model->index(3)).testFlag(Qt::ItemIsSelectable));

    const AutoSaveSnapshot first = *model->snapshotAt(model->index(0));
    EXPECT_EQ(model->snapshotAt(first.path), first);
    EXPECT_EQ(AutoSaveHistoryModel::detailTitle(first), QStringLiteral("サビ前"));
    EXPECT_EQ(AutoSaveHistoryModel::kindText(first), QStringLiteral("手動（保護）"));
    const AutoSaveSnapshot second = *model->snapshotAt(model->index(1));
    EXPECT_EQ(AutoSaveHistoryModel::detailTitle(second), QStringLiteral("自動保存"));
    EXPECT_TRUE(AutoSaveHistoryModel::deleteMessage(second).startsWith(QStringLiteral("自動保存（")));
}

TEST_F(AutoSaveHistoryModelTest, RestoreOfAnotherSongDetachesAndRefusesWhileSynthesising)
{
    // The open song gets a file, so the restore has a path to detach.
    state->setProjectFilePath(writeSongFile(QStringLiteral("open.rkproj"), state->pianoRollVM().document()));
    const AutoSaveSnapshot other = leaveOther(QStringLiteral("よそ"));
    model->reload();

    state->setIsSynthesizing(true);
    EXPECT_FALSE(model->performRestore(other));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("open"));
    state->setIsSynthesizing(false);

    EXPECT_TRUE(model->performRestore(other));
    ASSERT_TRUE(waitForSongRead());
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("よそ"));
    // Without a path, a later save cannot land on open.rkproj, which holds a different song.
    EXPECT_EQ(state->projectFilePath(), std::nullopt);
    EXPECT_TRUE(state->pianoRollVM().isDirty());
}

TEST_F(AutoSaveHistoryModelTest, AFailedMoveToTheTrashIsRememberedUntilTheNextMove)
{
    const AutoSaveSnapshot a = write(false);
    const AutoSaveSnapshot b = write(false);
    model->reload();
    QFile::remove(a.path); // gone already: the move fails
    model->performDelete(a);
    EXPECT_TRUE(model->deleteFailed());
    model->reload();
    EXPECT_TRUE(model->deleteFailed()) << "a reload keeps it";

    model->performDelete(b);
    EXPECT_FALSE(model->deleteFailed());
    // The deleted row is gone although the test has not called reload() again.
    EXPECT_FALSE(model->snapshotAt(b.path).has_value());
}

} // namespace
} // namespace orvel
