/*
 * Tests several small shared widgets: dividers, the hint that more content lies below, the section
 * header, the path row and the credit view. Most tests build a widget, give it a size and call the
 * fixture's render(), which activates the layout, so that geometry and pixels can be read. The
 * scroll hint is checked first as bare numbers and then in a shown area whose content grows,
 * scrolls and shrinks. The tooltip test swaps the environment of the shared controller, so that
 * hovering acts at once, and puts the old one back at the end.
 */
#include "base/ui/path_row_view.h"
#include "base/ui/scroll_more_below.h"
#include "base/ui/section_header.h"
#include "base/ui/studio_credit_view.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_tooltip_controller.h"

#include "look_fixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace orvel;

namespace {

class SharedViewsTest : public orvel::testing::LookFixture {};

TEST_F(SharedViewsTest, StrongDividerIsTwoPointsAcrossAndDarkOnTheTopOrLeft)
{
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *vertical = new StudioStrongDivider(Qt::Vertical);
    // This plain widget takes up the spare width, so the divider beside it is left with its own 2
    // points out of 100.
    layout->addWidget(new QWidget);
    layout->addWidget(vertical);
    row.resize(100, 40);
    // Called for its layout pass, not its picture: the row is never shown, so nothing else has
    // placed its children yet.
    render(row);
    EXPECT_EQ(vertical->width(), 2);
    EXPECT_EQ(vertical->height(), 40);

    StudioStrongDivider horizontal(Qt::Horizontal);
    horizontal.resize(50, 2);
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        const QImage image = render(horizontal);
        // Row 0 is the upper of the two lines and must be the darker one in both looks.
        EXPECT_LT(image.pixelColor(10, 0).lightness(), image.pixelColor(10, 1).lightness());
    }
    StudioDivider thin;
    EXPECT_EQ(thin.sizeHint().height(), 1);
    EXPECT_EQ(thin.maximumHeight(), 1);
}

TEST_F(SharedViewsTest, ScrollHintConditions)
{
    // A hint needs more than one point of content beyond the frame. With a frame of 300 and
    // content of 600, scrolling to 298 leaves 2 points below and the hint stays; at 299 only 1 is
    // left and it goes. A frame of 0 never overflows, even with content of 500.
    const struct {
        double frame, content, scrolled;
        bool overflows, moreBelow;
    } cases[] = {
        {0, 0, 0, false, false}, // nothing measured yet
        {0, 500, 0, false, false},   {300, 300, 0, false, false},
        {300, 301, 0, false, false}, // at most one point over: no hint
        {300, 302, 0, true, true},   {300, 600, 299, true, false}, // within one point of the end
        {300, 600, 298, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ScrollMoreBelow::overflows(c.frame, c.content), c.overflows)
            << c.frame << " " << c.content;
        EXPECT_EQ(ScrollMoreBelow::moreBelow(c.frame, c.content, c.scrolled), c.moreBelow)
            << c.frame << " " << c.content << " " << c.scrolled;
    }
}

TEST_F(SharedViewsTest, ScrollHintAppearsFadesAndKeepsItsHeight)
{
    auto *content = new QWidget;
    content->setMinimumHeight(600);
    ScrollMoreBelow area(content, std::nullopt, StudioColor::StudioBackground);
    area.resize(300, 200);
    // Shown, since the checks below ask whether parts of the area are visible.
    area.show();
    render(area);
    ASSERT_TRUE(area.hintPresent());
    EXPECT_TRUE(area.hintVisible());
    EXPECT_TRUE(area.fadeShown());
    // The hint row's background follows a change of look.
    for (Appearance look : {Appearance::Light, Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        const QImage image = render(area);
        // Three rows above the bottom edge and near the left side, the sample falls in the hint
        // row, clear of its middle.
        EXPECT_TRUE(near(image.pixelColor(2, area.height() - 3), StudioLook::color(StudioColor::StudioBackground)))
            << int(look);
    }

    QScrollBar *bar = area.scrollArea()->verticalScrollBar();
    // At the end the hint is hidden but still present. Its row keeps its room, so the viewport
    // does not grow and move the content just as the end is reached.
    bar->setValue(bar->maximum());
    EXPECT_TRUE(area.hintPresent());
    EXPECT_FALSE(area.hintVisible());
    EXPECT_FALSE(area.fadeShown());

    // Content of 50 points fits an area of 400, so here the row itself goes, not only its text.
    content->setMinimumHeight(50);
    area.resize(300, 400);
    render(area);
    EXPECT_FALSE(area.hintPresent());
}

// Content that fits the area only without the hint row (a text size made
// smaller again) gives the row up: the room the row took is the content's.
TEST_F(SharedViewsTest, ScrollHintGoesWhenTheContentFitsTheRoomItTakes)
{
    auto *content = new QWidget;
    content->setMinimumHeight(600);
    ScrollMoreBelow area(content, std::nullopt, StudioColor::StudioBackground);
    area.resize(300, 200);
    area.show();
    render(area);
    ASSERT_TRUE(area.hintPresent());
    const int withHint = area.scrollArea()->viewport()->height();
    // The row must take more than 10 of the 200 points, or content of 190 would fit beside it and
    // the test would prove nothing.
    ASSERT_LT(withHint, 190);

    content->setMinimumHeight(190);
    // The change of height reaches the area through posted layout events, so the test processes
    // events until the row is gone, for five seconds at most.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area.hintPresent(); }, 5000));
    render(area);
    // The viewport has the row's room again, enough for all 190 points of content.
    EXPECT_GE(area.scrollArea()->viewport()->height(), 190);
    EXPECT_FALSE(area.fadeShown());
}

TEST_F(SharedViewsTest, PathRowShowsPlaceholderFaintAndShortensLongPathsInTheMiddle)
{
    PathRowView row(QStringLiteral("NEUTRINO folder"), QString(), QStringLiteral("未設定"), [] {});
    // With an empty path the placeholder stands in, and the faint colour tells it from a real
    // path.
    EXPECT_EQ(row.shownText(300), QStringLiteral("未設定"));
    EXPECT_EQ(row.fieldLabel()->colorRole(), StudioColor::StudioTextFaint);

    const QString longPath =
        QStringLiteral("/home/user/some/very/deep/folder/of/voices/NEUTRINO/model/voice.bin");
    // Setting a path must change the colour role as well as the text.
    row.setPath(longPath);
    EXPECT_EQ(row.fieldLabel()->colorRole(), StudioColor::StudioText);
    // At 160 points the path cannot fit. Both ends survive and U+2026 marks the cut, so the file's
    // extension can still be read.
    const QString shown = row.shownText(160);
    EXPECT_LT(shown.size(), longPath.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/h"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".bin"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
}

TEST_F(SharedViewsTest, SectionHeaderCapitalisesLatinTitles)
{
    // The header is a temporary that lives to the end of the full expression, long enough for its
    // label to be read but not to be kept.
    EXPECT_EQ(
        SectionHeader(QStringLiteral("Display"), QStringLiteral("gearshape")).titleLabel()->text(),
        QStringLiteral("DISPLAY"));
    // Japanese script has no capitals, so the title must come through unchanged.
    EXPECT_EQ(
        SectionHeader(QStringLiteral("表示"), QStringLiteral("gearshape")).titleLabel()->text(),
        QStringLiteral("表示"));
}

TEST_F(SharedViewsTest, CreditViewKeepsItsLinkAtTheTrailingEdgeAndScalesItsTexts)
{
    // The largest size used here turns a standard 13 into 17 pixels and 12 into 16, the values
    // expected below.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    StudioCreditView credit(34, false);
    credit.resize(700, 60);
    render(credit);
    EXPECT_EQ(credit.nameLabel()->font().pixelSize(), 17);
    EXPECT_EQ(credit.companyLabel()->font().pixelSize(), 16);
    EXPECT_EQ(credit.logo()->size(), QSize(34, 34));
    // QRect::right() is the last column inside, so 699 is flush with the edge of a view 700 wide.
    EXPECT_EQ(credit.link()->geometry().right(), 699);
    // Either text may be the longer one, so the gap to the link is measured from whichever reaches
    // further.
    const int textsEnd =
        std::max(credit.nameLabel()->geometry().right(), credit.companyLabel()->geometry().right());
    EXPECT_GE(credit.link()->geometry().left() - textsEnd, 12);

    StudioCreditView centred(34, true);
    centred.resize(600, 60);
    render(centred);
    const int leftGap = centred.logo()->geometry().left();
    // Columns left free after the link: the last column of a 600-point view is 599. One point of
    // difference is allowed, as an odd remainder cannot be halved.
    const int rightGap = 599 - centred.link()->geometry().right();
    EXPECT_NEAR(leftGap, rightGap, 1);
}

// The link's address shows in the application's own tooltip while the
// pointer is over it, as every other help text does, and goes when it leaves.
TEST_F(SharedViewsTest, CreditLinkShowsItsAddressInTheApplicationsTooltip)
{
    StudioTooltipController &shared = StudioTooltipController::shared();
    const StudioTooltipController::Environment saved = shared.environment();
    StudioTooltipController::Environment now = saved;
    // Runs the action at once in place of waiting out the delay, so the panel's state can be
    // checked right after each event.
    now.schedule = [](std::chrono::milliseconds, std::function<void()> action) { action(); };
    // A test program may not be the active one, and the pointer may be anywhere, so both answers
    // are fixed.
    now.isApplicationActive = [] { return true; };
    now.pointer = [] { return QPoint(300, 300); };
    shared.setEnvironment(now);

    StudioCreditView credit(34, false);
    credit.resize(700, 60);
    credit.show();
    QWidget *link = credit.link();
    const QString address = link->accessibleName();
    EXPECT_TRUE(address.startsWith(QStringLiteral("http"))) << address.toStdString();
    // With no tooltip text of its own, the link gives Qt nothing to show beside the application's
    // panel.
    EXPECT_TRUE(link->toolTip().isEmpty());

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(link, &enter);
    // Fatal, because the lines below go through this pointer.
    ASSERT_NE(shared.panel(), nullptr);
    EXPECT_TRUE(shared.panel()->isVisible());
    EXPECT_EQ(shared.label()->text(), address);
    EXPECT_FALSE(QToolTip::isVisible());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_FALSE(shared.panel()->isVisible());
    // The controller is shared by the whole program, so the replaced functions must not stay for
    // later tests.
    shared.setEnvironment(saved);
}

} // namespace
