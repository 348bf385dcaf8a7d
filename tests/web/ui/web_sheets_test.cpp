// The four web-service sheets on the offscreen platform, driven through the
// reporting state they are given (and the local HTTPS server for sends).
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "web/orvel_reporting.h"
#include "web/ui/crash_consent_view.h"
#include "web/ui/feedback_view.h"
#include "web/ui/notice_view.h"
#include "web/ui/update_notice_view.h"
#include "web/web_context.h"
#include "web/web_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace orvel;

namespace orvel::test {
namespace {

// Gives a test a reporting object on its own context, plus a record of the links a sheet opens.
// The sheets take what they show in the constructor and report their end through a callback, which
// tests count in `dismissed`.
class WebSheetsTest : public WebFixture {
  protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        context = std::make_shared<WebContext>(env);
        reporting = std::make_unique<OrvelReporting>(context);
        // The opener is returned by reference, so it can be replaced here: links are recorded
        // instead of opened. NoticeView's link ends up in the same list.
        UpdateNoticeView::urlOpener() = [this](const QUrl &url) { opened.append(url); };
    }
    void TearDown() override
    {
        flush();
        // The opener set in SetUp() captures this fixture, so it is replaced before the fixture
        // goes away; otherwise a later click would call into a destroyed object.
        UpdateNoticeView::urlOpener() = [](const QUrl &) {};
        reporting.reset();
        context.reset();
        WebFixture::TearDown();
    }
    template <typename T> static T *find(QWidget &w, const char *name)
    {
        return w.findChild<T *>(QLatin1String(name));
    }
    static void press(QWidget &w, int key)
    {
        // A key sent to a window that is not active may not reach its shortcuts or default button,
        // so the window is shown and activated first. The result of the wait is dropped; the
        // checks after the press decide.
        w.show();
        QApplication::setActiveWindow(&w);
        (void)QTest::qWaitForWindowActive(&w, 2000);
        QTest::keyClick(&w, Qt::Key(key));
    }
    OrvelUpdateInfo info(const char *url = "https://127.0.0.1/download/orvel.zip")
    {
        OrvelUpdateInfo i;
        i.version = QStringLiteral("1.3.0");
        i.build = 121;
        i.url = QString::fromUtf8(url);
        return i;
    }

    std::shared_ptr<WebContext> context;
    std::unique_ptr<OrvelReporting> reporting;
    QList<QUrl> opened;
    int dismissed = 0;
};

TEST_F(WebSheetsTest, UpdateSheetButtonsClearTheOfferAndClose)
{
    struct Case {
        const char *button; // or a key
        int key;
        bool skipStored;
        bool opensPage;
    };
    // Escape has to behave like laterButton and Return like downloadButton. All five ways close
    // the sheet once and clear the offer, but skipButton alone stores the build, 121, so that a
    // later check passes over it.
    const Case cases[] = {{"skipButton", 0, true, false},   {"laterButton", 0, false, false},
                          {"downloadButton", 0, false, true}, {nullptr, Qt::Key_Escape, false, false},
                          {nullptr, Qt::Key_Return, false, true}};
    for (const Case &c : cases) {
        // Removing the key undoes the skip stored by the first row, which would otherwise fail the
        // rows after it.
        env.defaults->remove(OrvelReporting::kSkipBuildKey);
        opened.clear();
        dismissed = 0;
        reporting->setUpdate(info());
        UpdateNoticeView view(*reporting, info(), [this] { ++dismissed; });
        if (c.button)
            find<StudioButton>(view, c.button)->click();
        else
            press(view, c.key);
        EXPECT_EQ(dismissed, 1) << (c.button ? c.button : "key");
        EXPECT_FALSE(reporting->update());
        EXPECT_EQ(env.defaults->value(OrvelReporting::kSkipBuildKey, 0).toLongLong(), c.skipStored ? 121 : 0);
        EXPECT_EQ(opened.size(), c.opensPage ? 1 : 0);
    }
}

TEST_F(WebSheetsTest, UpdateSheetWithoutNotesOrDownload)
{
    // A download link on a foreign host is dropped, so the sheet has no button and Return has no
    // default to press.
    OrvelUpdateInfo noLink = info("https://elsewhere.example/orvel.zip");
    UpdateNoticeView bare(*reporting, noLink, [this] { ++dismissed; });
    EXPECT_FALSE(bare.hasDownload());
    EXPECT_FALSE(find<StudioButton>(bare, "downloadButton"));
    EXPECT_FALSE(find<QPlainTextEdit>(bare, "releaseNotes"));
    press(bare, Qt::Key_Return); // no default button: nothing
    EXPECT_EQ(dismissed, 0);

    OrvelUpdateInfo withNotes = info();
    // The tags must appear as typed, not turn into formatting, and the 40 extra lines must not
    // stretch the box past kNotesHeight.
    withNotes.notesEn = QStringLiteral("<b>not bold</b>\n") + QStringLiteral("line\n").repeated(40);
    UpdateNoticeView notes(*reporting, withNotes, {});
    auto *box = find<QPlainTextEdit>(notes, "releaseNotes");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->height(), UpdateNoticeView::kNotesHeight);
    EXPECT_TRUE(box->toPlainText().startsWith(QStringLiteral("<b>not bold</b>")));
    EXPECT_EQ(notes.width(), UpdateNoticeView::kWidth);
}

TEST_F(WebSheetsTest, ConsentSheetButtons)
{
    writeReport("Orvel-2025-01-01-000000-1.ips", "first report by alice");
    writeReport("Orvel-2025-01-02-000000-1.ips", "second report");
    server.answer(200);
    struct Case {
        const char *button;
        const char *consentAfter; // nullptr: never stored
        int requests;
    };
    // Both sending buttons post one request per report, hence 2; they differ in the stored
    // consent.
    const Case cases[] = {{"dontSendButton", "denied", 0},
                          {"sendOnceButton", nullptr, 2},
                          {"sendAlwaysButton", "allowed", 2}};
    for (const Case &c : cases) {
        // Clearing the defaults empties the list of seen reports as well as the consent, so the
        // same two files are pending again on each pass.
        env.defaults->clear();
        server.clearRequests();
        reporting->scanCrashReports(5);
        ASSERT_EQ(reporting->pendingCrashes().size(), 2);
        dismissed = 0;
        CrashConsentView view(*reporting, [this] { ++dismissed; });
        // Every pending report is shown, each under its name.
        const QString shown = find<QPlainTextEdit>(view, "reportText")->toPlainText();
        EXPECT_TRUE(shown.contains("Orvel-2025-01-01-000000-1.ips"));
        EXPECT_TRUE(shown.contains("first report by USER"));
        EXPECT_TRUE(shown.contains("second report"));
        EXPECT_TRUE(find<StudioLabel>(view, "explanation")->text().endsWith(QStringLiteral("（2 件）")));
        find<StudioButton>(view, c.button)->click();
        if (QString::fromLatin1(c.button) != QLatin1String("dontSendButton")) {
            // Sending goes on after click() returns. Until it ends, sendOnceButton is off, which
            // prevents a second send, while the refusing button stays usable. A permanent consent
            // is stored right away, before the replies come.
            EXPECT_TRUE(view.isSending());
            EXPECT_FALSE(find<StudioButton>(view, "sendOnceButton")->isEnabled());
            EXPECT_TRUE(find<StudioButton>(view, "dontSendButton")->isEnabled());
            // "This time only" never stores a consent the user did not give.
            EXPECT_EQ(env.defaults->value(OrvelReporting::kConsentKey).toString(),
                      QString::fromLatin1(c.consentAfter ? c.consentAfter : ""));
            // With two requests to make, the callback still runs once, at the end; the count of 1
            // below also fails if this wait runs out.
            waitFor([&] { return dismissed > 0; });
        }
        EXPECT_EQ(dismissed, 1) << c.button;
        EXPECT_FALSE(view.isSending());
        EXPECT_EQ(env.defaults->value(OrvelReporting::kConsentKey).toString(),
                  QString::fromLatin1(c.consentAfter ? c.consentAfter : ""));
        EXPECT_FALSE(reporting->hasPendingCrashes());
        EXPECT_EQ(server.requests().size(), c.requests);
        // Seen either way: declined or accepted.
        EXPECT_EQ(env.defaults->value(OrvelReporting::kSeenCrashesKey).toStringList().size(), 2);
    }
}

TEST_F(WebSheetsTest, ConsentSheetKeys)
{
    writeReport("Orvel-2025-01-01-000000-1.ips", "report");
    reporting->scanCrashReports(5);
    CrashConsentView view(*reporting, [this] { ++dismissed; });
    // Escape counts as a refusal, not as "later": it stores "denied".
    press(view, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(env.defaults->value(OrvelReporting::kConsentKey).toString(), QStringLiteral("denied"));
}

TEST_F(WebSheetsTest, NoticeSheetHeaderTitleAndButtons)
{
    OrvelNotice notice;
    notice.id = 4;
    notice.title = QStringLiteral("<i>Maintenance</i>");
    notice.body = QStringLiteral("Short body.");
    notice.day = OrvelNotice::Day{2025, 3, 4};
    notice.url = QUrl(QStringLiteral("https://corvane.example/news/4"));
    int closed = 0;
    {
        NoticeView view(notice, 0, [&closed] { ++closed; });
        EXPECT_FALSE(find<QWidget>(view, "remainingCount"));
        // The title holds markup; the plain text format makes the label show its tags as typed.
        EXPECT_EQ(find<QLabel>(view, "noticeTitle")->textFormat(), Qt::PlainText);
        EXPECT_TRUE(find<QLabel>(view, "noticeDate"));
        find<StudioButton>(view, "learnMoreButton")->click();
        EXPECT_EQ(opened, QList<QUrl>{*notice.url});
        EXPECT_EQ(closed, 1);
        find<StudioButton>(view, "closeButton")->click();
        press(view, Qt::Key_Escape);
        // The view stays usable after calling back, so the count adds up: one for the link, one
        // for the button, one for Escape.
        EXPECT_EQ(closed, 3);
    }
    notice.url.reset();
    notice.title.clear();
    notice.day.reset();
    // A missing title, date or link leaves its widget out instead of showing it empty, and a
    // remaining count above 0 brings the label in.
    NoticeView bare(notice, 3, {});
    EXPECT_EQ(find<StudioLabel>(bare, "remainingCount")->text(), QStringLiteral("あと3件"));
    EXPECT_FALSE(find<StudioButton>(bare, "learnMoreButton"));
    EXPECT_FALSE(find<QLabel>(bare, "noticeTitle"));
    EXPECT_FALSE(find<QLabel>(bare, "noticeDate"));
    EXPECT_EQ(bare.width(), NoticeView::kWidth);
}

TEST_F(WebSheetsTest, NoticeSheetHintAndFadeFollowTheScroll)
{
    OrvelNotice notice;
    notice.id = 1;
    notice.title = QStringLiteral("Long");
    notice.body = QStringLiteral("A line of the notice body.\n").repeated(60).trimmed();
    NoticeView view(notice, 0, {});
    QList<std::pair<bool, bool>> reports;
    view.setOnMeasured([&reports](bool overflows, bool more) { reports.append({overflows, more}); });
    view.show();
    // The measure depends on the laid-out text, so the sheet has to be shown and events handled
    // before it is read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.measure().overflows());
    EXPECT_EQ(view.bodyView()->height(), 360);
    EXPECT_TRUE(view.scrollHint()->isVisible());
    // The bottom of the text fades while more lies below; at the end of the scroll the opacity
    // returns to 1.0.
    EXPECT_DOUBLE_EQ(view.fadeBottomOpacity(), NoticeBodyMeasure::kFadeOpacity);
    QScrollBar *bar = view.bodyView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_FALSE(view.measure().moreBelow());
    EXPECT_DOUBLE_EQ(view.fadeBottomOpacity(), 1.0);
    EXPECT_TRUE(view.scrollHint()->isVisible()); // keeps its place while clear
    ASSERT_FALSE(reports.isEmpty());
    // The callback gets the same pair as measure(): at the end the body still overflows but has
    // nothing more below; back at 0 both are true again.
    EXPECT_EQ(reports.last(), std::make_pair(true, false));
    bar->setValue(0);
    EXPECT_TRUE(view.measure().moreBelow());
    EXPECT_EQ(reports.last(), std::make_pair(true, true));

    // A short body: as tall as its text, no hint, no fade.
    notice.body = QStringLiteral("Two lines\nof text.");
    NoticeView shortView(notice, 0, {});
    shortView.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(shortView.measure().overflows());
    EXPECT_LT(shortView.bodyView()->height(), 100);
    EXPECT_FALSE(shortView.scrollHint()->isVisible());
    EXPECT_DOUBLE_EQ(shortView.fadeBottomOpacity(), 1.0);

    notice.body.clear();
    NoticeView empty(notice, 0, {});
    // An empty body builds neither the text view nor the hint, so bodyView() and scrollHint()
    // return null and callers have to check.
    EXPECT_FALSE(empty.bodyView());
    EXPECT_FALSE(empty.scrollHint());
}

TEST_F(WebSheetsTest, FeedbackCounterBorderAndSendRule)
{
    FeedbackView view(*reporting, [this] { ++dismissed; });
    StudioButton *send = view.sendButton();
    EXPECT_EQ(view.kind(), QStringLiteral("要望"));
    EXPECT_FALSE(send->isEnabled());
    struct Case {
        QString text;
        bool enabled;
        bool red;
        QString counter;
    };
    // The counter shows UTF-8 bytes untrimmed: two spaces, a line break and a space make 4. Red
    // marks text over the limit, so blank text keeps the normal colours although the button is
    // off.
    const Case cases[] = {
        {QStringLiteral("  \n "), false, false, QStringLiteral("4 / 5000")},
        {QString(5000, QLatin1Char('a')), true, false, QStringLiteral("5000 / 5000")},
        {QString(5001, QLatin1Char('a')), false, true, QStringLiteral("5001 / 5000")},
        {QStringLiteral("あ").repeated(1666), true, false, QStringLiteral("4998 / 5000")},
        {QStringLiteral("あ").repeated(1667), false, true, QStringLiteral("5001 / 5000")},
    };
    for (const Case &c : cases) {
        view.editor()->setPlainText(c.text);
        EXPECT_EQ(send->isEnabled(), c.enabled) << c.counter.toStdString();
        EXPECT_EQ(view.counter()->text(), c.counter);
        EXPECT_EQ(view.borderColor(), c.red ? StudioColor::StudioDanger : StudioColor::StudioHairline);
        EXPECT_EQ(view.counter()->colorRole(), c.red ? StudioColor::StudioDanger : StudioColor::StudioTextTertiary);
    }
    press(view, Qt::Key_Escape);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(WebSheetsTest, FeedbackSendKeepsTheTextUntilAccepted)
{
    FeedbackView view(*reporting, {});
    view.setKind(QStringLiteral("不具合"));
    view.replyField()->setText(QStringLiteral("me@example.com"));
    view.diagnosticsBox()->setChecked(false);
    view.editor()->setPlainText(QStringLiteral("It crashed."));

    // A failed send leaves the text in place and the button on for another try. It does not start
    // the waiting time either, as the next send goes through at once.
    server.answer(500);
    view.sendButton()->click();
    EXPECT_TRUE(view.isSending());
    EXPECT_FALSE(view.sendButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return !view.isSending(); }));
    EXPECT_EQ(view.resultLine()->text(), QStringLiteral("送れませんでした（通信できません）"));
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("It crashed."));
    EXPECT_TRUE(view.sendButton()->isEnabled());

    server.answer(200);
    view.sendButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view.isSending(); }));
    EXPECT_EQ(view.resultLine()->text(), QStringLiteral("送りました。ありがとうございます。"));
    // Acceptance clears the message alone; with no text the button goes off, while kind and reply
    // address stay for another message.
    EXPECT_TRUE(view.editor()->toPlainText().isEmpty());
    EXPECT_FALSE(view.sendButton()->isEnabled());
    EXPECT_EQ(view.kind(), QStringLiteral("不具合"));
    EXPECT_EQ(view.replyField()->text(), QStringLiteral("me@example.com"));
    const QJsonObject body = json(server.requests().last());
    EXPECT_EQ(body.value("kind").toString(), QStringLiteral("不具合"));
    // "os" is left out because the diagnostics box was unchecked above.
    EXPECT_FALSE(body.contains("os"));

    // Within the minute: refused at once, the text stays.
    view.editor()->setPlainText(QStringLiteral("Again."));
    view.sendButton()->click();
    EXPECT_FALSE(view.isSending());
    EXPECT_TRUE(view.resultLine()->text().startsWith(QStringLiteral("続けて送れません。")));
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("Again."));
}

} // namespace
} // namespace orvel::test
