/*
 * Checks the about view's texts, size, colours and link buttons, and the life of the window opened
 * by showAboutWindow(). Most tests build a view of their own and find its labels by their text;
 * the last one works on the single window that showAboutWindow() and aboutWindow() share. The
 * language and look tests change the setting while a view exists, and expect that same view to
 * follow.
 */
#include "app/ui/about/about_view.h"

#include "base/app_language.h"
#include "base/ui/studio_label.h"

#include "base/ui/look_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QAbstractButton>
#include <QScrollArea>

using namespace orvel;

namespace {

class AboutViewTest : public orvel::testing::LookFixture {
  protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the language saved is the one in
        // effect once the base is ready.
        LookFixture::SetUp();
        m_language = AppLanguage::shared().language();
    }
    void TearDown() override
    {
        AppLanguage::shared().setLanguage(m_language);
        LookFixture::TearDown();
    }

    // Searches the whole widget tree for a label with exactly this text and returns the first, or
    // null. Null is a useful answer too: the language test takes it as proof that a text has gone.
    static StudioLabel *labelShowing(const QWidget &view, const QString &text)
    {
        for (StudioLabel *label : view.findChildren<StudioLabel *>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(AboutViewTest, SectionTitlesFollowTheLanguageWhileNamesStayAsWritten)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    AboutView view;
    ASSERT_NE(labelShowing(view, QStringLiteral("使用ライブラリ")), nullptr);

    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    EXPECT_NE(labelShowing(view, QStringLiteral("Libraries used")), nullptr);
    EXPECT_NE(labelShowing(view, QStringLiteral("Orvel")), nullptr);
    EXPECT_NE(labelShowing(view, AboutView::versionLine()), nullptr);
    EXPECT_TRUE(AboutView::versionLine().startsWith(QStringLiteral("Version ")));
    // The old title must be gone, which shows that the label was given a new text and not joined
    // by a second one.
    EXPECT_EQ(labelShowing(view, QStringLiteral("使用ライブラリ")), nullptr);
}

TEST_F(AboutViewTest, KeepsItsFixedSizeAtExtraLargeTextAndScrolls)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    AboutView view;
    EXPECT_EQ(view.size(), QSize(460, 540));
    StudioLabel *title = labelShowing(view, QStringLiteral("Orvel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font().pixelSize(), 42);
    // Qt activates layouts when a widget is shown, so the list and viewport sizes compared below
    // mean something only after this.
    view.show();
    render(view);
    auto *scroll = view.findChild<QScrollArea *>(QStringLiteral("aboutScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->widget()->height(), scroll->viewport()->height());
    // Nothing widens the list past the window: it scrolls down, never sideways.
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
}

TEST_F(AboutViewTest, HeaderColoursFollowTheLook)
{
    StudioLook::setAppearance(Appearance::Light);
    AboutView view;
    StudioLabel *title = labelShowing(view, QStringLiteral("Orvel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0x1D, 0x1D, 0x23));
    EXPECT_EQ(view.palette().color(QPalette::Window), QColor(0xF4, 0xF4, 0xF7));
    // The view and the label pointer stay the same, so their palettes have to be updated in place.
    // A colour taken once at construction would still be the light one here.
    StudioLook::setAppearance(Appearance::Dark);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(0xEF, 0xEF, 0xF2));
    EXPECT_EQ(view.palette().color(QPalette::Window), QColor(0x1E, 0x1E, 0x25));
}

TEST_F(AboutViewTest, OnlyCreditsWithALinkHaveAnOpenButton)
{
    AboutView view;
    int linkButtons = 0;
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>()) {
        // Counting relies on a link button carrying its address as its accessible name.
        // termsButton is left out by its object name, so it cannot add to the total.
        if (button->accessibleName().startsWith(QStringLiteral("https://")) &&
            button->objectName() != QStringLiteral("termsButton"))
            ++linkButtons;
    }
    // NEUTRINO, the two separately distributed voices and the product page.
    EXPECT_EQ(linkButtons, 4);
}

TEST_F(AboutViewTest, TheWindowIsMadeOnceAndOnlyHiddenWhenClosed)
{
    showAboutWindow();
    QWidget *first = aboutWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Made centred on the screen (as far as its decorations, known only once
    // it is shown, allow); where the user puts it afterwards stays.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = first->frameGeometry().center() - screen.center();
    EXPECT_LE(std::abs(off.x()), 4);
    EXPECT_LE(std::abs(off.y()), 4);
    first->move(first->pos() + QPoint(40, 30));
    // Read back after the move and not computed, because a window manager may adjust the position
    // asked for.
    const QPoint moved = first->pos();
    first->close();
    EXPECT_FALSE(first->isVisible());
    showAboutWindow();
    EXPECT_EQ(first->pos(), moved);
    EXPECT_EQ(aboutWindow(), first);
    EXPECT_TRUE(first->isVisible());
    // Qt still counts a minimised window as visible, so isVisible() could not tell whether it came
    // back; isMinimized() can.
    first->showMinimized();
    showAboutWindow();
    EXPECT_FALSE(first->isMinimized()) << "asked for again, a minimised window comes back";
    // The window outlives this test, so it is closed again to leave nothing on the screen.
    first->close();
}

} // namespace
