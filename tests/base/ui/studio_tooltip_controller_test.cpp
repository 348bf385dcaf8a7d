#include "base/ui/studio_tooltip_controller.h"

#include "base/studio_tooltip_frame.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>
#include <QToolTip>
#include <QtMath>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// Runs nothing until the test fires what was scheduled, and answers with the
// application state and the pointer the test sets.
struct FakeDesktop {
    struct Pending {
        std::chrono::milliseconds delay;
        std::function<void()> action;
    };
    QList<Pending> pending;
    bool active = true;
    QPoint pointer{700, 450};
    int qtTooltipHides = 0;

    StudioTooltipController::Environment environment()
    {
        StudioTooltipController::Environment e;
        e.schedule = [this](std::chrono::milliseconds delay, std::function<void()> action) {
            pending.append({delay, std::move(action)});
        };
        e.isApplicationActive = [this] { return active; };
        e.pointer = [this] { return pointer; };
        e.visibleArea = [](const QPoint &) { return QRect(0, 0, 1440, 900); };
        // Counted, then done: Qt's tooltip goes as it would.
        e.hideQtTooltip = [this] {
            ++qtTooltipHides;
            QToolTip::hideText();
        };
        return e;
    }
    void fire(qsizetype index) { pending.at(index).action(); }
    void fireAll()
    {
        const QList<Pending> due = std::exchange(pending, {});
        for (const Pending &p : due)
            p.action();
    }
};

class StudioTooltipControllerTest : public ::testing::Test {
  protected:
    FakeDesktop desktop;
    StudioTooltipController controller{desktop.environment()};

    bool shown() const { return controller.panel() && controller.panel()->isVisible(); }
};

TEST_F(StudioTooltipControllerTest, ShowsTheTextAfterTheDelayBesideThePointer)
{
    controller.hover(true, QStringLiteral("ミュート"));
    ASSERT_EQ(desktop.pending.size(), 1);
    EXPECT_EQ(desktop.pending[0].delay, std::chrono::milliseconds(100));
    EXPECT_EQ(controller.panel(), nullptr); // nothing before the delay has run

    desktop.fireAll();
    ASSERT_TRUE(shown());
    EXPECT_EQ(controller.label()->text(), QStringLiteral("ミュート"));
    EXPECT_EQ(controller.label()->textFormat(), Qt::PlainText);
    const QRect frame = controller.panel()->geometry();
    EXPECT_EQ(frame.left(), 712);                 // 12 right of the pointer
    EXPECT_EQ(frame.top() + frame.height(), 434); // bottom 16 above it
    EXPECT_TRUE(controller.panel()->windowFlags().testFlag(Qt::ToolTip));
    EXPECT_TRUE(controller.panel()->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(controller.panel()->testAttribute(Qt::WA_ShowWithoutActivating));

    controller.hover(false, QString());
    EXPECT_FALSE(shown());
    EXPECT_TRUE(desktop.pending.isEmpty()); // a leave schedules nothing
}

TEST_F(StudioTooltipControllerTest, ALeaveWithinTheDelayShowsNothing)
{
    controller.hover(true, QStringLiteral("ソロ"));
    controller.hover(false, QString());
    desktop.fireAll();
    EXPECT_EQ(controller.panel(), nullptr);
}

TEST_F(StudioTooltipControllerTest, EnteringAThenBShowsOnlyB)
{
    controller.hover(true, QStringLiteral("A"));
    controller.hover(true, QStringLiteral("B"));
    desktop.fire(0); // A's show comes due first and finds itself overtaken
    EXPECT_EQ(controller.panel(), nullptr);
    desktop.fire(1);
    ASSERT_TRUE(shown());
    EXPECT_EQ(controller.label()->text(), QStringLiteral("B"));

    // A later show for another control moves the same panel.
    QWidget *panel = controller.panel();
    desktop.pending.clear();
    // Near enough to the right edge that even a one-letter tip does not fit
    // beside the pointer.
    desktop.pointer = QPoint(1420, 20);
    controller.hover(true, QStringLiteral("C"));
    desktop.fireAll();
    EXPECT_EQ(controller.panel(), panel);
    EXPECT_EQ(controller.label()->text(), QStringLiteral("C"));
    EXPECT_GT(panel->geometry().top(), 20);     // below the pointer near the top
    EXPECT_LT(panel->geometry().right(), 1420); // left of it near the right
}

TEST_F(StudioTooltipControllerTest, NothingShowsWhileAnotherApplicationIsActive)
{
    desktop.active = false;
    controller.hover(true, QStringLiteral("ミュート"));
    desktop.fireAll();
    EXPECT_EQ(controller.panel(), nullptr);

    desktop.active = true;
    controller.hover(true, QStringLiteral("ミュート"));
    desktop.fireAll();
    ASSERT_TRUE(shown());
    controller.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(shown());
}

TEST_F(StudioTooltipControllerTest, ALeaveBeforeAnyShowMakesNoPanel)
{
    controller.hover(false, QString());
    controller.applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(controller.label(), nullptr);
}

TEST_F(StudioTooltipControllerTest, LongTextsWrapWithin360Points)
{
    const QString longText = QStringLiteral(
        "The quick brown fox jumps over the lazy dog while the singer holds the last note of the "
        "phrase for a very long time, longer than any tooltip line could ever be.");
    controller.hover(true, longText);
    desktop.fireAll();
    ASSERT_TRUE(shown());
    const QFontMetrics metrics(controller.label()->font());
    const QRect frame = controller.panel()->geometry();
    EXPECT_LE(frame.width(), 360);
    EXPECT_GE(frame.width(), 300);
    EXPECT_GE(frame.height(), 2 * metrics.lineSpacing() + 10); // wrapped onto several lines
    EXPECT_TRUE(controller.label()->wordWrap());
    EXPECT_EQ(controller.label()->geometry(), QRect(QPoint(), frame.size()).adjusted(8, 5, -8, -5));
    // Every word the label breaks fits in its width.
    EXPECT_LE(controller.label()->heightForWidth(controller.label()->width()),
              controller.label()->height() + 2);

    // A short text gives a panel as wide as the text plus the margins.
    controller.hover(true, QStringLiteral("OK"));
    desktop.fireAll();
    EXPECT_LT(controller.panel()->width(), 60);
    EXPECT_EQ(controller.panel()->height(),
              qCeil(QFontMetricsF(controller.label()->font()).height()) + 10);
}

// The one function controls use: a hover over the widget reaches the shared
// controller with the text of that moment, which is also its accessible name.
TEST_F(StudioTooltipControllerTest, AnAttachedWidgetReportsItsHoverWithTheCurrentText)
{
    StudioTooltipController &shared = StudioTooltipController::shared();
    const StudioTooltipController::Environment saved = shared.environment();
    FakeDesktop sharedDesktop;
    shared.setEnvironment(sharedDesktop.environment());

    QString help = QStringLiteral("ミュート");
    {
        QWidget button;
        attachStudioTooltip(&button, [&] { return help; });
        EXPECT_EQ(button.accessibleName(), QStringLiteral("ミュート"));
        EXPECT_TRUE(button.toolTip().isEmpty());

        help = QStringLiteral("ミュート解除");
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(&button, &enter);
        EXPECT_EQ(button.accessibleName(), QStringLiteral("ミュート解除"));
        sharedDesktop.fireAll();
        ASSERT_NE(shared.panel(), nullptr);
        EXPECT_TRUE(shared.panel()->isVisible());
        EXPECT_EQ(shared.label()->text(), QStringLiteral("ミュート解除"));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        EXPECT_FALSE(shared.panel()->isVisible());

        // Going away while hovered hides the tooltip too.
        QApplication::sendEvent(&button, &enter);
        sharedDesktop.fireAll();
        EXPECT_TRUE(shared.panel()->isVisible());
    }
    EXPECT_FALSE(shared.panel()->isVisible());
    shared.setEnvironment(saved);
}

// A menu or dialog that closes takes its tooltips with it: the panel, a
// show still waiting, and Qt's own tooltips of menu items and widgets.
TEST_F(StudioTooltipControllerTest, AWindowThatClosesTakesItsTooltipsAlong)
{
    for (const QEvent::Type gone : {QEvent::Hide, QEvent::Close}) {
        SCOPED_TRACE(gone == QEvent::Hide ? "hidden" : "closed");
        QWidget dialog;
        auto *field = new QLabel(QStringLiteral("x"), &dialog);
        dialog.show();
        controller.hover(true, QStringLiteral("ミュート"), field);
        desktop.fireAll();
        ASSERT_TRUE(shown());
        controller.hover(true, QStringLiteral("ソロ"), field); // waiting
        QToolTip::showText(field->mapToGlobal(QPoint(2, 2)), QStringLiteral("理由"), field);
        ASSERT_TRUE(QToolTip::isVisible());

        if (gone == QEvent::Hide)
            dialog.hide();
        else
            dialog.close();
        EXPECT_FALSE(shown());
        // Qt's own tooltip goes after its short fade-out delay, not its
        // display time of ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 8000));
        desktop.fireAll();
        EXPECT_FALSE(shown()) << "the show that waited is dropped";
    }
}

// Another window closing (a popover, a menu) leaves the tooltip of a
// control in this one up, and a show still waiting for it; they go when
// their own window does.
TEST_F(StudioTooltipControllerTest, AnUnrelatedWindowThatClosesLeavesTheTooltipUp)
{
    QWidget window;
    auto *button = new QLabel(QStringLiteral("x"), &window);
    window.show();
    QWidget popover(&window, Qt::Popup);
    popover.resize(60, 40);

    for (const QEvent::Type gone : {QEvent::Hide, QEvent::Close}) {
        SCOPED_TRACE(gone == QEvent::Hide ? "hidden" : "closed");
        popover.show();
        controller.hover(true, QStringLiteral("ミュート"), button);
        desktop.fireAll();
        ASSERT_TRUE(shown());
        controller.hover(true, QStringLiteral("ソロ"), button); // waiting

        if (gone == QEvent::Hide)
            popover.hide();
        else
            popover.close();
        EXPECT_TRUE(shown());
        desktop.fireAll();
        ASSERT_TRUE(shown()) << "the show that waited still comes";
        EXPECT_EQ(controller.label()->text(), QStringLiteral("ソロ"));
    }

    window.hide();
    EXPECT_FALSE(shown());
}

// Qt's own tooltip belongs to the widget Qt raised it for: another window
// going leaves it to Qt, its own window going takes it.
TEST_F(StudioTooltipControllerTest, QtsOwnTooltipGoesWithItsOwnWindow)
{
    QWidget window;
    auto *field = new QLabel(QStringLiteral("x"), &window);
    field->setToolTip(QStringLiteral("理由"));
    window.show();
    // Qt hides its tooltip itself when the active window changes.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget other;
    // Raised as Qt raises it: by the help event to the widget.
    const QPoint at(2, 2);
    QHelpEvent help(QEvent::ToolTip, at, field->mapToGlobal(at));
    QApplication::sendEvent(field, &help);
    ASSERT_TRUE(QToolTip::isVisible());

    // Qt hides its tooltip only after a fade-out delay, so what shows is
    // whether a hide was asked for.
    controller.windowHidden(&other);
    EXPECT_EQ(desktop.qtTooltipHides, 0) << "another window took Qt's tooltip";
    EXPECT_TRUE(QToolTip::isVisible());
    controller.windowHidden(&window);
    EXPECT_EQ(desktop.qtTooltipHides, 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 8000));
}

} // namespace
