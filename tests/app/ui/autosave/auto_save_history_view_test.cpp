// The song's history sheet and the windows opened over it, drawn in the
// look of the moment: what they show after the look changes while they are
// open, the colours of their texts and lines in both looks, and a long song
// title in the details.
#include "app/ui/autosave/auto_save_history_view.h"

#include "app/autosave/auto_save_manager.h"
#include "app/ui/autosave/auto_save_settings_view.h"
#include "app/ui/autosave/history_row_delegate.h"
#include "base/app_language.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_look.h"
#include "editor/ui/toolbar/bulk_lyric_input_view.h"
#include "editor/ui/dialog_user_prompts.h"
#include "app/editor_controller_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace orvel {
namespace {

using testing::songOf;
using testing::sungTrack;

class AutoSaveHistoryViewTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        m_appearance = StudioLook::appearance();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        StudioLook::setAppearance(Appearance::Dark);
        makeController();
        dialogs = std::make_unique<DialogUserPrompts>(nullptr);
    }
    void TearDown() override
    {
        dialogs.reset();
        StudioLook::setAppearance(m_appearance);
        AppLanguage::shared().setLanguage(m_language);
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // The song open with one automatic snapshot of it.
    AutoSaveSnapshot songWithASnapshot()
    {
        openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
        clock = clock.addSecs(1);
        return *state->autoSave().writeSnapshot(state->pianoRollVM().document(), false);
    }

    // The widget's own drawing over nothing: every pixel it inks keeps the
    // colour it was drawn in, whatever its coverage.
    static QImage inkOf(QWidget &widget)
    {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

    // The colour of the most opaque pixel in `area`: a text's or a line's own
    // colour.
    static QColor strongestInk(const QImage &image, QRect area = {})
    {
        if (area.isNull())
            area = image.rect();
        area &= image.rect();
        QColor strongest(Qt::transparent);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > strongest.alpha())
                    strongest = c;
            }
        }
        return strongest;
    }

    static bool near(const QColor &a, const QColor &b, int tolerance = 6)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }

    static std::string describe(const QColor &c) { return c.name(QColor::HexArgb).toStdString(); }

    static QLabel *labelShowing(const QWidget &root, const QString &text)
    {
        for (QLabel *label : root.findChildren<QLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    std::unique_ptr<DialogUserPrompts> dialogs;

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
    Appearance m_appearance = Appearance::Dark;
};

// A snapshot of a song with a very long title: the details show its start,
// shortened as the window title is, not the whole text.
TEST_F(AutoSaveHistoryViewTest, TheDetailsShowALongTitleShortened)
{
    QString title;
    for (int i = 0; i < 2000; ++i)
        title += QStringLiteral("長い歌の題、");
    MusicDocument song = songOf(title, {sungTrack(QStringLiteral("A"), QStringLiteral("v"))});
    openSong(song);
    clock = clock.addSecs(1);
    const AutoSaveSnapshot snapshot = *state->autoSave().writeSnapshot(state->pianoRollVM().document(), false);
    ASSERT_EQ(snapshot.title, title);

    AutoSaveHistoryView sheet(*controller, *dialogs);
    sheet.show();
    sheet.select(snapshot.path);
    settle();
    ASSERT_TRUE(sheet.showsDetails());
    const QString shown = sheet.factValue(0)->text();
    EXPECT_EQ(shown, MusicDocument::shownTitle(title));
    EXPECT_LE(shown.size(), MusicDocument::kShownTitleCharacters + 1);
}

// Each look in turn with the sheet, its settings and the bulk lyric input all
// open: every text takes the colour of the new look at once, none keeps the
// one it was built with.
TEST_F(AutoSaveHistoryViewTest, EveryOpenWindowTakesANewLookAtOnce)
{
    const AutoSaveSnapshot snapshot = songWithASnapshot();
    AutoSaveHistoryView sheet(*controller, *dialogs);
    sheet.show();
    sheet.select(snapshot.path);
    sheet.toggleSettings();
    ASSERT_TRUE(sheet.settingsPopover());
    auto *settings = qobject_cast<AutoSaveSettingsView *>(sheet.settingsPopover()->content());
    ASSERT_TRUE(settings);
    MusicDocument unsung = state->pianoRollVM().document();
    for (NoteEvent &note : unsung.tracks[0].notes)
        note.lyric.clear();
    state->pianoRollVM().setDocument(unsung);
    BulkLyricInputView bulk(state->pianoRollVM());
    bulk.show();
    settle();

    struct Text {
        const char *what;
        QWidget *widget;
        QColor dark, light;
    };
    const QColor primaryDark(0xEF, 0xEF, 0xF2), primaryLight(0x1D, 0x1D, 0x23);
    const QColor secondaryDark(0x8E, 0x8E, 0x97), secondaryLight(0x5F, 0x5F, 0x69);
    const QList<Text> texts{
        {"sheet title", labelShowing(sheet, QStringLiteral("曲の履歴")), primaryDark, primaryLight},
        {"details title", sheet.detailTitle(), primaryDark, primaryLight},
        {"details date", sheet.detailDate(), secondaryDark, secondaryLight},
        {"fact label", labelShowing(sheet, QStringLiteral("音符数")), secondaryDark, secondaryLight},
        {"fact value", sheet.factValue(1), primaryDark, primaryLight},
        {"settings title", labelShowing(*settings, QStringLiteral("オートセーブ設定")), primaryDark, primaryLight},
        {"settings note", labelShowing(*settings, QStringLiteral("手動スナップショットは制限の対象外で、削除されません。")),
         secondaryDark, secondaryLight},
        {"bulk title", labelShowing(bulk, QStringLiteral("歌詞の一括入力")), primaryDark, primaryLight},
        {"bulk note count", bulk.noteCountLabel(), secondaryDark, secondaryLight},
        {"bulk character count", bulk.characterCountLabel(), secondaryDark, secondaryLight},
    };
    for (const Appearance look : {Appearance::Light, Appearance::Dark}) {
        StudioLook::setAppearance(look);
        settle();
        const bool light = look == Appearance::Light;
        for (const Text &text : texts) {
            SCOPED_TRACE(std::string(text.what) + (light ? " in the light look" : " in the dark look"));
            ASSERT_TRUE(text.widget);
            const QColor ink = strongestInk(inkOf(*text.widget));
            EXPECT_TRUE(near(ink, light ? text.light : text.dark)) << describe(ink);
        }
        // The lyric field's own ground and frame.
        const QImage field = bulk.textEditor()->grab().toImage();
        const QColor ground = field.pixelColor(field.width() / 2, field.height() / 2);
        EXPECT_TRUE(near(ground, light ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x3A, 0x3A, 0x45)))
            << describe(ground);
    }
}

// One automatic snapshot's row and the line beside the list, in both looks:
// the time in the secondary text colour, the note count in the tertiary,
// the line a hairline.
TEST_F(AutoSaveHistoryViewTest, ARowAndTheListsEdgeTakeTheirRolesColours)
{
    songWithASnapshot();
    AutoSaveHistoryView sheet(*controller, *dialogs);
    sheet.show();
    settle();
    ASSERT_EQ(sheet.model().rowCount(), 1);
    const QModelIndex row = sheet.model().index(0);

    const struct {
        Appearance look;
        QColor title, time, count, edge;
    } cases[] = {
        {Appearance::Dark, {0xEF, 0xEF, 0xF2}, {0x8E, 0x8E, 0x97}, {0x6E, 0x6E, 0x79}, {0x0D, 0x0D, 0x11}},
        {Appearance::Light, {0x1D, 0x1D, 0x23}, {0x5F, 0x5F, 0x69}, {0x7D, 0x7D, 0x87}, {0xBD, 0xBD, 0xC6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.look == Appearance::Light ? "light" : "dark");
        StudioLook::setAppearance(c.look);
        settle();

        // The row alone, unselected, drawn over nothing.
        QStyleOptionViewItem option;
        option.initFrom(sheet.list()->viewport());
        option.state &= ~QStyle::State_Selected;
        const QSize size = sheet.list()->itemDelegate()->sizeHint(option, row);
        option.rect = QRect(QPoint(), QSize(320, size.height()));
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            sheet.list()->itemDelegate()->paint(&painter, option, row);
        }
        // Title above the middle, the time below it, the count at the right.
        const int mid = option.rect.center().y();
        const QColor title = strongestInk(image, QRect(32, 0, 120, mid - 2));
        const QColor time = strongestInk(image, QRect(32, mid + 3, 120, image.height() - mid - 3));
        const QColor count = strongestInk(image, QRect(240, 0, 70, image.height()));
        EXPECT_TRUE(near(title, c.title)) << describe(title);
        EXPECT_TRUE(near(time, c.time)) << describe(time);
        EXPECT_TRUE(near(count, c.count)) << describe(count);

        // The line between the list and the details, one point wide.
        const QImage shown = sheet.grab().toImage();
        const QPoint listEdge = sheet.list()->geometry().topRight() + QPoint(1, 40);
        const QColor edge = shown.pixelColor(listEdge);
        EXPECT_TRUE(near(edge, c.edge)) << describe(edge);
    }
}

// Three snapshots, the middle one picked and moved to the Trash through the
// real confirmation: the list comes back with no row current, the focus it
// takes back after the box makes none current either, and the right side
// is the placeholder, its restore and Trash acting on nothing. A row picked
// next is shown, and moved to the Trash, alone.
TEST_F(AutoSaveHistoryViewTest, TheDetailsFollowTheRowPickedAndThePlaceholderAfterAMoveToTheTrash)
{
    QList<AutoSaveSnapshot> written;
    for (const char *title : {"first", "second", "third"}) {
        openSong(songOf(QString::fromUtf8(title), {sungTrack(QStringLiteral("A"), QStringLiteral("v"))}));
        clock = clock.addSecs(1);
        written.prepend(*state->autoSave().writeSnapshot(state->pianoRollVM().document(), false));
    }
    int boxes = 0;
    // Each confirmation is a real box, answered with a click on its first
    // button ("ゴミ箱へ移す").
    dialogs->runBox = [&boxes](QMessageBox &box) {
        ++boxes;
        QTimer::singleShot(0, &box, [&box] {
            for (QAbstractButton *button : box.buttons())
                if (button->property("orvelIndex").toInt() == 0)
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        box.exec();
        return box.clickedButton() ? box.clickedButton()->property("orvelIndex").toInt() : 1;
    };
    AutoSaveHistoryView sheet(*controller, *dialogs);
    sheet.show();
    QApplication::setActiveWindow(&sheet);
    settle();
    ASSERT_EQ(sheet.model().rowCount(), 3);
    EXPECT_FALSE(sheet.showsDetails()) << "nothing picked yet";

    QListView *list = sheet.list();
    const auto pick = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(sheet.model().index(row)).center());
        settle();
    };
    pick(1);
    ASSERT_TRUE(sheet.showsDetails());
    EXPECT_EQ(sheet.factValue(0)->text(), QStringLiteral("second"));

    QTest::mouseClick(sheet.trashButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(boxes, 1);
    EXPECT_FALSE(QFileInfo::exists(written[1].path));
    ASSERT_EQ(sheet.model().rowCount(), 2);
    // The sheet is active again once the box has gone, and its list takes
    // the focus back, as after any box over the sheet.
    QApplication::setActiveWindow(&sheet);
    settle();
    list->clearFocus();
    list->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(list->hasFocus());
    EXPECT_FALSE(list->currentIndex().isValid());
    EXPECT_TRUE(list->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_FALSE(sheet.showsDetails()) << "the details of " << sheet.factValue(0)->text().toStdString();
    sheet.askRestore();
    sheet.askDelete();
    settle();
    EXPECT_EQ(boxes, 1) << "restore and Trash act on nothing";
    EXPECT_TRUE(QFileInfo::exists(written[0].path));
    EXPECT_TRUE(QFileInfo::exists(written[2].path));
    EXPECT_EQ(state->pianoRollVM().document().title, QStringLiteral("third"));

    pick(1); // now the oldest, "first"
    ASSERT_TRUE(sheet.showsDetails());
    EXPECT_EQ(sheet.factValue(0)->text(), QStringLiteral("first"));
    QTest::mouseClick(sheet.trashButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes, 2);
    EXPECT_FALSE(QFileInfo::exists(written[2].path));
    EXPECT_TRUE(QFileInfo::exists(written[0].path)) << "only the row picked";
    EXPECT_FALSE(sheet.showsDetails());
}

} // namespace
} // namespace orvel
