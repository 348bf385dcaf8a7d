/*
 * Drives the guide's window and view: size and single instance, closing, the contents rows, jumps
 * to a section and the icons the guide names. Tests that measure the view build it with
 * makeSampleGuide, then resize and show it first, because positions and the scroll range need a
 * finished layout. A click on a contents row starts an animated scroll, which finishJump runs to
 * its end so that the result can be read at once. Language and text size are shared by the whole
 * application, so tests change them freely and the fixture puts them back.
 */
#include "guide_view_support.h"

#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/guide_figures.h"
#include "help/ui/guide_toc_row.h"
#include "help/ui/guide_toc_view.h"
#include "help/ui/help_window_controller.h"

#include <QAccessible>
#include <QEnterEvent>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>

namespace orvel {
namespace {

using testing::finishJump;
using testing::makeSampleGuide;
using testing::settle;

// GoogleTest builds a new fixture for each test, so the settings are saved before the body runs
// and put back after it.
class GuideWindowTest : public ::testing::Test {
  protected:
    // Destroyed after the test body's own locals, so a view held there is gone before the old look
    // and language return.
    testing::LookAndLanguage restore;
};

TEST_F(GuideWindowTest, TheWindowsSizesAndItsOneInstance)
{
    // The sizes are checked in the spec here and again on the shown window, so a figure that never
    // reaches the window fails too.
    const auto spec = HelpWindowController::spec();
    EXPECT_EQ(spec.contentSize, QSize(1160, 860));
    EXPECT_EQ(spec.minimumSize, QSize(820, 540));
    EXPECT_FALSE(spec.minimisable);
    EXPECT_TRUE(spec.titleFollowsLanguage);

    HelpWindowController controller;
    controller.show();
    // QPointer turns null when the widget is destroyed, which is how the deletion is seen further
    // down.
    QPointer<QWidget> first = controller.window();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(first->size(), QSize(1160, 860));
    EXPECT_EQ(first->minimumSize(), QSize(820, 540));
    // The Japanese title depends on the language the test starts in, since the fixture restores a
    // language but sets none.
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Orvel ユーザーガイド"));
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_NE(first->windowTitle(), QStringLiteral("Orvel ユーザーガイド"));

    controller.show(); // a second show raises the same window
    EXPECT_EQ(controller.window(), first.data());

    // "閉じる" closes it; the next show builds a fresh one.
    auto *close = first->findChild<StudioButton *>(QStringLiteral("guideCloseButton"));
    ASSERT_TRUE(close);
    close->click();
    // Runs the pending deferred delete now; otherwise `first` could still point at the window that
    // was just closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(controller.window());
    controller.show();
    ASSERT_TRUE(controller.window());
    auto *view = controller.window()->findChild<OrvelHelpView *>();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pageScroll()->verticalScrollBar()->value(), 0);
    controller.window()->close();
}

TEST_F(GuideWindowTest, EscapeAndCloseCallOnCloseOnce)
{
    int closes = 0;
    auto view = makeSampleGuide([&] { ++closes; });
    view->resize(1160, 860);
    testing::showActive(*view);
    // Escape anywhere in the window, even with the page focused.
    view->pageScroll()->setFocus();
    QTest::keyClick(view->pageScroll(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    // The callback only counts, so Escape has left the view in place and the button can add its
    // own single call, from 1 to 2.
    view->findChild<StudioButton *>(QStringLiteral("guideCloseButton"))->click();
    EXPECT_EQ(closes, 2);
}

TEST_F(GuideWindowTest, TheContentsListTwentySectionsAt196Points)
{
    // The size is set before the view is built, so the column's width is checked with rows made at
    // each text size.
    for (TextScale::Size size : TextScale::allCases()) {
        TextScale::shared().setSize(size);
        auto view = makeSampleGuide();
        // 820 is the window's minimum width and 1400 is wider than its opening 1160, so the column
        // must neither shrink nor stretch.
        for (int width : {820, 1400}) {
            view->resize(width, 700);
            testing::showActive(*view);
            settle(*view);
            EXPECT_EQ(view->tableOfContents()->width(), 196) << width;
        }
        const QList<GuideTOCRow *> rows = view->tableOfContents()->rows();
        // Stops the test on a wrong count, since the loop below indexes up to 19.
        ASSERT_EQ(rows.size(), 20);
        for (int i = 0; i < 20; ++i) {
            // Rows follow the order of allCases; other tests rely on a fixed order when they pick
            // a row by its index.
            EXPECT_EQ(rows[i]->section(), GuideSections::allCases()[i]);
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/") +
                                      GuideSections::tocIcon(rows[i]->section()) +
                                      QStringLiteral(".svg")));
        }
    }
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    auto view = makeSampleGuide();
    auto *heading = view->findChild<QLabel *>(QStringLiteral("tocHeading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->text(), QStringLiteral("CONTENTS"));
    EXPECT_EQ(view->findChild<StudioButton *>(QStringLiteral("guideCloseButton"))->text(),
              QStringLiteral("Close"));
}

TEST_F(GuideWindowTest, RowsHoverAndElideWithoutChangingHeight)
{
    auto view = makeSampleGuide();
    view->resize(1160, 860);
    testing::showActive(*view);
    GuideTOCRow *row = view->tableOfContents()->rows()[9];
    EXPECT_FALSE(row->isHovered());
    // Enter and leave are sent straight to the row, so the test needs no real pointer movement.
    QEnterEvent enter(QPointF(10, 5), QPointF(10, 5), QPointF(10, 5));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->isHovered());
    const QImage lit = row->grab().toImage();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->isHovered());
    const QImage plain = row->grab().toImage();
    // The highlight is inset 6 points: the row's very edge never changes.
    const int y = lit.height() / 2;
    // A column 8 from the right edge falls just inside the inset highlight, while column 2 from
    // the left falls outside it.
    EXPECT_NE(lit.pixel(lit.width() - 8, y), plain.pixel(plain.width() - 8, y));
    EXPECT_EQ(lit.pixel(2, y), plain.pixel(2, y));

    // A title wider than the row ends in an ellipsis; the row keeps its height.
    GuideTOCRow *rights = view->tableOfContents()->rows()[19];
    // Taken before the row is narrowed to 90, so the size hint can be compared with the normal
    // height.
    const int height = rights->height();
    rights->resize(90, height);
    EXPECT_TRUE(rights->shownTitle().endsWith(QChar(0x2026))) << qPrintable(rights->shownTitle());
    EXPECT_EQ(rights->sizeHint().height(), height);

    // Scrolling the page by hand marks nothing in the contents.
    view->pageScroll()->verticalScrollBar()->setValue(2000);
    QCoreApplication::processEvents();
    for (GuideTOCRow *r : view->tableOfContents()->rows()) {
        EXPECT_FALSE(r->isChecked());
        EXPECT_FALSE(r->isDown());
    }
}

TEST_F(GuideWindowTest, ContentsRowsAreReadOutByTheirWholeTitles)
{
    auto view = makeSampleGuide();
    view->resize(1160, 860);
    testing::showActive(*view);
    const QList<GuideTOCRow *> rows = view->tableOfContents()->rows();
    ASSERT_EQ(rows.size(), 20);
    rows[19]->resize(90, rows[19]->height()); // shown shortened
    for (const auto lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En}) {
        AppLanguage::shared().setLanguage(lang);
        for (GuideTOCRow *row : rows) {
            // Looked up again after each language switch, so the names must change on rows that
            // already exist.
            const QString title = AppLanguage::shared().localized(GuideSections::tocTitle(row->section()));
            QAccessibleInterface *readOut = QAccessible::queryAccessibleInterface(row);
            ASSERT_TRUE(readOut);
            EXPECT_EQ(readOut->text(QAccessible::Name), title);
        }
    }
    // The last row is still cut short, so the whole title matched above cannot have come from its
    // shown text.
    EXPECT_TRUE(rows[19]->shownTitle().endsWith(QChar(0x2026)));
}

TEST_F(GuideWindowTest, JumpsBringTheBlockToTheTopOrAsFarAsThePageGoes)
{
    auto view = makeSampleGuide();
    view->resize(1160, 860);
    testing::showActive(*view);
    settle(*view);
    QScrollBar *bar = view->pageScroll()->verticalScrollBar();
    QWidget *viewport = view->pageScroll()->viewport();
    // Distance from the viewport's top edge to the block: 0 is flush with the edge, and a negative
    // value means scrolled past it.
    const auto topOf = [&](GuideSection s) {
        return view->page()->block(s)->mapTo(viewport, QPoint(0, 0)).y();
    };

    view->tableOfContents()->rows()[9]->click(); // 設定画面
    ASSERT_TRUE(view->runningJump());
    EXPECT_EQ(view->runningJump()->duration(), 250);
    EXPECT_EQ(view->runningJump()->easingCurve().type(), QEasingCurve::BezierSpline);
    finishJump(*view);
    EXPECT_EQ(topOf(GuideSection::Settings), 0);

    // The last section goes to the top, or as far up as the page's end lets it.
    QWidget *rights = view->page()->block(GuideSection::Rights);
    // Measured within the scrolled widget, so it stays the same while the page moves. If it were
    // 9000 with a scroll maximum of 8800, the bar would stop at 8800 and the block would sit 200
    // below the viewport's top.
    const int rightsTop = rights->mapTo(view->pageScroll()->widget(), QPoint(0, 0)).y();
    view->tableOfContents()->rows()[19]->click(); // 権利・お問い合わせ
    finishJump(*view);
    EXPECT_EQ(bar->value(), std::min(rightsTop, bar->maximum()));
    EXPECT_EQ(topOf(GuideSection::Rights), rightsTop - bar->value());

    // A repeat after scrolling away returns; a new jump replaces a running one.
    bar->setValue(0);
    // No events run between this jump and the click, so the second request arrives before the
    // first has had time to finish.
    view->jump(GuideSection::Faq);
    view->tableOfContents()->rows()[9]->click();
    finishJump(*view);
    EXPECT_EQ(topOf(GuideSection::Settings), 0);

    // Shortcuts is the sixteenth block, between the menu bar and the glossary.
    QWidget *page = view->page();
    // The order of children() need not match the screen, so blocks are recognised by object name
    // and then sorted by y.
    QList<QWidget *> blocks;
    for (QObject *child : page->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && GuideSections::fromRawValue(w->objectName()))
            blocks.append(w);
    ASSERT_EQ(blocks.size(), 20);
    std::sort(blocks.begin(), blocks.end(), [](QWidget *a, QWidget *b) { return a->y() < b->y(); });
    EXPECT_EQ(blocks[15]->objectName(), QStringLiteral("shortcuts"));
    EXPECT_EQ(blocks[0]->objectName(), QStringLiteral("overview"));
    // QRect::bottom() is top + height - 1, hence the extra 1. A block at 0 with height 100 has
    // bottom 99, and a next block at 128 gives 128 - 99 - 1 = 28.
    EXPECT_EQ(blocks[1]->y() - blocks[0]->geometry().bottom() - 1, 28);
    EXPECT_GT(view->page()->footer()->y(), blocks[19]->y());
}

TEST_F(GuideWindowTest, EverySymbolTheGuideNamesIsDrawn)
{
    QStringList names = GuideFigures::symbolNames();
    for (GuideSection section : GuideSections::allCases()) {
        names << GuideSections::tocIcon(section) << GuideSections::headerIcon(section);
        const auto result = GuideContent::load(section);
        // Must hold before std::get below, which throws if the section failed to load.
        ASSERT_TRUE(std::holds_alternative<GuideSectionContent>(result));
        for (const GuideBlock &block : std::get<GuideSectionContent>(result).blocks)
            if (!block.icon.isEmpty())
                names << block.icon;
    }
    // Added by name, so these two are checked even if no loaded block uses them as its icon.
    names << QStringLiteral("lightbulb.fill") << QStringLiteral("info.circle");
    for (const QString &name : names)
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/icons/") + name + QStringLiteral(".svg")))
            << qPrintable(name);
}

} // namespace
} // namespace orvel
