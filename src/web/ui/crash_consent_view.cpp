/*
 * Lays out a fixed-width sheet for the crash reports pending in OrvelReporting and passes the
 * user's answer back to that object. Declining settles everything at once, while both ways of
 * sending meet in send(), which keeps m_sending set until the completion callback dismisses the
 * sheet. The constructor reads the reports to fill the count and the text box, so both show the
 * state at opening and do not follow later changes.
 */
#include "web/ui/crash_consent_view.h"

#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "web/orvel_reporting.h"
#include "web/ui/web_sheet_parts.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvel {

CrashConsentView::CrashConsentView(OrvelReporting &reporting, std::function<void()> dismiss,
                                   QWidget *parent)
    : QWidget(parent), m_reporting(reporting), m_dismiss(std::move(dismiss))
{
    const AppLanguage &lang = AppLanguage::shared();
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(WebSheetParts::title(QStringLiteral("前回、Orvel が予期せず終了しました"), this));

    // The sentence is translated and joined with the formatted count first, so the label gets
    // finished text (AsWritten) and not a key to look up.
    auto *explanation = new StudioLabel(
        lang.localized(QStringLiteral("原因の記録が残っています。当社へ送っていただけると、同じ不具合を直せます。")) +
            localizedFormat(QStringLiteral("（%d 件）"), int(m_reporting.pendingCrashes().size())),
        StudioLabel::Text::AsWritten, 15, StudioColor::StudioTextTertiary, this);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    column->addWidget(explanation);

    auto *group = new QFrame(this);
    group->setObjectName(QStringLiteral("promises"));
    group->setFrameShape(QFrame::StyledPanel);
    auto *rows = new QVBoxLayout(group);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(6);
    // The second member of each pair is a lookup key that the label translates itself, which is
    // why lang.localized() is not called on it here.
    const std::pair<const char *, QString> promises[] = {
        {"eye.slash", QStringLiteral("Linux の利用者名は、送る前に伏せます")},
        {"music.note", QStringLiteral("曲のデータそのものは含みません")},
        {"hand.raised", QStringLiteral("送らないことも選べます。")},
    };
    for (const auto &[symbol, key] : promises) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new SymbolLabel(QLatin1String(symbol), 13, StudioColor::StudioText, group));
        row->addWidget(new StudioLabel(key, StudioLabel::Text::LookedUp, 13, StudioColor::StudioText, group), 1);
        rows->addLayout(row);
    }
    column->addWidget(group);

    m_disclosure = new StudioButton(QStringLiteral("▸ ") + lang.localized(QStringLiteral("送る内容をそのまま見る")),
                                    StudioButton::Kind::FullHit, this);
    m_disclosure->setObjectName(QStringLiteral("disclosure"));
    m_disclosure->setCheckable(true);
    // setShowBody() uses m_body without a null check. Connecting before the box exists works
    // because nothing toggles the button until the constructor has finished building it.
    connect(m_disclosure, &QAbstractButton::toggled, this, &CrashConsentView::setShowBody);
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);
    m_body = WebSheetParts::plainTextBox(shownText(m_reporting), 10, true, this);
    m_body->setObjectName(QStringLiteral("reportText"));
    m_body->setFixedHeight(kBodyHeight);
    m_body->hide();
    column->addWidget(m_body);

    auto *buttons = new QHBoxLayout;
    auto *dont = new StudioButton(lang.localized(QStringLiteral("送らない")), StudioButton::Kind::Standard, this);
    dont->setObjectName(QStringLiteral("dontSendButton"));
    buttons->addWidget(dont);
    buttons->addStretch(1);
    auto *progress = new QProgressBar(this);
    // A range of 0 to 0 turns the bar into a busy indicator: no percentage is known while a send
    // runs.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedSize(48, 8);
    progress->hide();
    m_progress = progress;
    buttons->addWidget(progress);
    m_once = new StudioButton(lang.localized(QStringLiteral("今回だけ送る")), StudioButton::Kind::Standard, this);
    m_once->setObjectName(QStringLiteral("sendOnceButton"));
    m_always = new StudioButton(lang.localized(QStringLiteral("いつも送る")), StudioButton::Kind::Primary, this);
    m_always->setObjectName(QStringLiteral("sendAlwaysButton"));
    buttons->addWidget(m_once);
    buttons->addWidget(m_always);
    column->addLayout(buttons);
    connect(dont, &QAbstractButton::clicked, this, &CrashConsentView::dontSend);
    connect(m_once, &QAbstractButton::clicked, this, &CrashConsentView::sendOnce);
    connect(m_always, &QAbstractButton::clicked, this, &CrashConsentView::sendAlways);
    WebSheetParts::bindKeys(
        this, [this] { if (!m_sending) sendAlways(); }, [this] { dontSend(); });
}

// Two reports a.txt and b.txt give "── a.txt ──", the first body, a blank line, then "── b.txt ──"
// and the second body. With nothing pending the result is an empty string.
QString CrashConsentView::shownText(const OrvelReporting &reporting)
{
    QStringList parts;
    for (const OrvelReporting::PendingCrash &report : reporting.pendingCrashes())
        parts.append(QStringLiteral("── ") + QFileInfo(report.path).fileName() + QStringLiteral(" ──\n") +
                     report.body);
    return parts.join(QStringLiteral("\n\n"));
}

void CrashConsentView::setShowBody(bool shown)
{
    m_body->setVisible(shown);
    const QString title = AppLanguage::shared().localized(QStringLiteral("送る内容をそのまま見る"));
    m_disclosure->setText((shown ? QStringLiteral("▾ ") : QStringLiteral("▸ ")) + title);
    // A direct call has to bring the button into line as well. setChecked() emits toggled and so
    // enters this method once more, but by then the button matches `shown` and the recursion ends.
    if (m_disclosure->isChecked() != shown)
        m_disclosure->setChecked(shown);
    // The sheet grows and shrinks with the box.
    if (QWidget *w = window(); w && w != this)
        w->adjustSize();
}

void CrashConsentView::setSending(bool sending)
{
    m_sending = sending;
    m_progress->setVisible(sending);
    m_once->setEnabled(!sending);
    m_always->setEnabled(!sending);
}

// The refusal is stored and the reports are marked seen before the callback runs, so no member is
// needed after the owner has taken the sheet down.
void CrashConsentView::dontSend()
{
    m_reporting.setStoredConsent(WebServices::CrashConsent::Denied);
    m_reporting.markPendingCrashesSeen();
    if (m_dismiss)
        m_dismiss();
}

void CrashConsentView::sendOnce()
{
    send(false);
}

void CrashConsentView::sendAlways()
{
    send(true);
}

void CrashConsentView::send(bool always)
{
    // A second request while one is running is dropped, whichever button or key it came from.
    if (m_sending)
        return;
    // Set before the request starts, so a callback that arrives during the call itself can clear
    // the state without it being set again afterwards.
    setSending(true);
    if (always)
        m_reporting.setStoredConsent(WebServices::CrashConsent::Allowed);
    // The first argument is the one-time permission: sendOnce() arrives with always = false and
    // passes true. The QPointer turns null if the sheet is destroyed before the answer comes. The
    // outcome flag is ignored, so the sheet closes after a failure too.
    m_reporting.sendPendingCrashes(!always, [self = QPointer<CrashConsentView>(this)](bool) {
        if (!self)
            return;
        self->setSending(false);
        if (self->m_dismiss)
            self->m_dismiss();
    });
}

} // namespace orvel
