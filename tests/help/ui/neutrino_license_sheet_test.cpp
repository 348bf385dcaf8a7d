/*
 * Checks the sheet that summarises the NEUTRINO terms, both as a bare widget and inside its own
 * window. The bare sheet takes two callbacks, one given a presented flag and one called on close,
 * and the tests watch which of them the close button and Escape reach. Language tests switch the
 * shared language and read the labels back by object name. The window tests go through a shared
 * controller that outlives them, so they close what they open.
 */
#include "help/ui/neutrino_license_sheet.h"

#include "base/ui/studio_label.h"
#include "help/terms_summary.h"
#include "help/ui/help_view_support.h"
#include "help/ui/license_window_controller.h"

namespace orvel {
namespace {

using testing::LookAndLanguage;

// Several tests change the language or the text size for the whole application, so each one runs
// inside a save and restore.
class NEUTRINOLicenseSheetTest : public ::testing::Test {
  protected:
    LookAndLanguage restore;
};

// Reads the object tree and not positions on screen, so the sheet need not be shown or laid out.
QStringList pageOrder(const QWidget &sheet)
{
    // The first item of the page: the note box, or the first section.
    QStringList names;
    for (QWidget *child : sheet.findChildren<QWidget *>())
        if (child->objectName() == QStringLiteral("languageNote") ||
            child->objectName() == QStringLiteral("termsSection"))
            names << child->objectName();
    return names;
}

TEST_F(NEUTRINOLicenseSheetTest, TheNoteOnLanguageShowsOnlyOutsideJapanese)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    NEUTRINOLicenseSheet sheet({}, {});
    EXPECT_EQ(sheet.findChild<QWidget *>(QStringLiteral("languageNote")), nullptr);
    EXPECT_EQ(sheet.findChildren<QLabel *>(QStringLiteral("sectionTitle")).first()->text(),
              QStringLiteral("Orvel について"));

    // The same sheet is kept through all three languages, so the note has to appear on a live
    // switch and not only when a sheet is built.
    for (const auto lang : {AppLanguage::Lang::En, AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        AppLanguage::shared().setLanguage(lang);
        QCoreApplication::processEvents();
        const QStringList order = pageOrder(sheet);
        ASSERT_FALSE(order.isEmpty());
        EXPECT_EQ(order.first(), QStringLiteral("languageNote"));
        // That one body stays Japanese; the others follow the language.
        int japaneseBodies = 0;
        // The test looks for kana, so Chinese text written in ideographs is not counted as
        // Japanese.
        for (QLabel *body : sheet.findChildren<QLabel *>(QStringLiteral("sectionBody")))
            japaneseBodies += testing::hasJapanese(body->text()) ? 1 : 0;
        EXPECT_EQ(japaneseBodies, 1);
        // Section bodies are let through because the count above already covers them. Comparing
        // with an empty list makes a failure print the texts left over.
        EXPECT_EQ(testing::japaneseLeft(sheet, {QStringLiteral("sectionBody"),
                                                QStringLiteral("contactBlock")}),
                  QStringList());
    }
}

TEST_F(NEUTRINOLicenseSheetTest, OnlyTheBodiesSourceWarningAndContactCanBeSelected)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    NEUTRINOLicenseSheet sheet({}, {});
    QStringList selectable;
    for (QLabel *label : sheet.findChildren<QLabel *>())
        if (label->textInteractionFlags() & Qt::TextSelectableByMouse)
            selectable << label->text();
    // Built from the same items the summary supplies, so a change of wording needs no change here.
    QStringList expected;
    for (const TermsSummary::Item &item : TermsSummary::items(AppLanguage::shared())) {
        switch (item.kind) {
        case TermsSummary::Item::Kind::Section:
        case TermsSummary::Item::Kind::Source:
        case TermsSummary::Item::Kind::Warning:
        case TermsSummary::Item::Kind::Contact:
            expected << item.text;
            break;
        default:
            break;
        }
    }
    // Sorted because the two lists are gathered in different ways; a missing or repeated text
    // still makes them differ.
    selectable.sort();
    expected.sort();
    EXPECT_EQ(selectable, expected);
    for (QLabel *label : sheet.findChildren<QLabel *>()) {
        if (label->textInteractionFlags() & Qt::TextSelectableByMouse) {
            EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        }
    }
}

TEST_F(NEUTRINOLicenseSheetTest, CloseAndEscapeClearTheFlagOrCallOnClose)
{
    // Empty means the callback has not run, which keeps that case apart from a call with false.
    std::optional<bool> presented;
    int closes = 0;
    NEUTRINOLicenseSheet bound([&](bool p) { presented = p; }, {});
    testing::showActive(bound);
    bound.findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(presented, std::optional<bool>(false));
    // Cleared so that the Escape check cannot pass on the value the click left behind.
    presented.reset();
    QTest::keyClick(&bound, Qt::Key_Escape);
    EXPECT_EQ(presented, std::optional<bool>(false));
    bound.hide();

    NEUTRINOLicenseSheet withClose([&](bool p) { presented = p; }, [&] { ++closes; });
    presented.reset();
    testing::showActive(withClose);
    QTest::keyClick(&withClose, Qt::Key_Escape);
    withClose.findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(closes, 2);
    // Tests that the optional is empty: with a close callback given, the flag callback must not
    // run at all. A stored false would fail here.
    EXPECT_FALSE(presented);
}

TEST_F(NEUTRINOLicenseSheetTest, TheTermsWindowIsOneWindowThatCloses)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    LicenseWindowController &controller = LicenseWindowController::shared();
    controller.show();
    // Goes null once the window is destroyed, while the controller's own pointer is checked
    // separately below.
    QPointer<QWidget> first = controller.window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), AppLanguage::shared().localized(
                                        QStringLiteral("NEUTRINO の利用について（当社による要約）")));
    EXPECT_FALSE(testing::hasJapanese(first->windowTitle()));
    EXPECT_GE(first->minimumWidth(), 640);
    EXPECT_GE(first->minimumHeight(), 540);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowMinimizeButtonHint);
    controller.show();
    EXPECT_EQ(controller.window(), first.data());

    QApplication::setActiveWindow(first);
    (void)QTest::qWaitForWindowActive(first, 2000);
    QTest::keyClick(first, Qt::Key_Escape);
    // Carries out the deferred delete that closing leaves pending, so both pointers can be checked
    // straight away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(controller.window(), nullptr);

    // A second round, since the controller must be able to open a window again after Escape and
    // the button must close it too.
    controller.show();
    first = controller.window();
    ASSERT_NE(first, nullptr);
    first->findChild<QAbstractButton *>(QStringLiteral("closeButton"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(NEUTRINOLicenseSheetTest, ExtraLargeTextSizes)
{
    // Set before the sheet is built, so this covers the sizes a new sheet starts with and not a
    // change while it is open.
    TextScale::shared().setSize(TextScale::Size::XLarge);
    NEUTRINOLicenseSheet sheet({}, {});
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("termsTitle"))->font().pixelSize(), 20);
    for (QLabel *title : sheet.findChildren<QLabel *>(QStringLiteral("sectionTitle")))
        EXPECT_EQ(title->font().pixelSize(), 18);
    for (QLabel *body : sheet.findChildren<QLabel *>(QStringLiteral("sectionBody")))
        EXPECT_EQ(body->font().pixelSize(), 17);
    // The contact block matches the title's 20 pixels, so it stands larger than the 17 pixel
    // bodies.
    EXPECT_EQ(sheet.findChild<QLabel *>(QStringLiteral("contactBlock"))->font().pixelSize(), 20);
}

} // namespace
} // namespace orvel
