/*
 * Lays out the sheet that offers a newer build and carries out the ways of leaving it. The
 * constructor copies the offer, settles the download address and builds the widgets once. Button
 * clicks, Return and Escape then lead to skipThisVersion, later or openDownload, and all three end
 * in finish. That withdraws the offer from the shared reporting object before it runs the dismiss
 * callback. The reporting object is held by reference, so it has to outlive the sheet.
 */
#include "web/ui/update_notice_view.h"

#include "app/app_version.h"
#include "base/app_language.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "web/orvel_reporting.h"
#include "web/ui/web_sheet_parts.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

// The result is a reference to one function-local static, so assigning to it changes the opener
// for all later sheets in the process. A test that replaces it has to put the old one back.
std::function<void(const QUrl &)> &UpdateNoticeView::urlOpener()
{
    static std::function<void(const QUrl &)> open = [](const QUrl &url) {
        QDesktopServices::openUrl(url);
    };
    return open;
}

// info and dismiss are moved into the members, so the body reads m_info and m_dismiss and must not
// touch the parameters again.
UpdateNoticeView::UpdateNoticeView(OrvelReporting &reporting, OrvelUpdateInfo info,
                                   std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_reporting(reporting), m_info(std::move(info)), m_dismiss(std::move(dismiss))
{
    const AppLanguage &lang = AppLanguage::shared();
    // Without a value here there is no download button and Return does nothing; the other two ways
    // out still work.
    m_download = updateDownloadURL(m_info.url, m_reporting.serviceRoot(), lang.resolved());
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(WebSheetParts::title(QStringLiteral("新しい版があります"), this));

    auto *versions = new QHBoxLayout;
    versions->setSpacing(8);
    auto *yours = new StudioLabel(QStringLiteral("お使いの版"), StudioLabel::Text::LookedUp, 15,
                                  StudioColor::StudioTextTertiary, this);
    auto *running = new StudioLabel(AppVersion::appVersionString(), StudioLabel::Text::AsWritten, 15,
                                    StudioColor::StudioText, this);
    running->setWeight(QFont::Bold);
    auto *arrow = new SymbolLabel(QStringLiteral("arrow.right"), 15, StudioColor::StudioTextTertiary, this);
    auto *offered = new StudioLabel(m_info.version, StudioLabel::Text::AsWritten, 15,
                                    StudioColor::StudioAccent, this);
    offered->setWeight(QFont::Bold);
    offered->setObjectName(QStringLiteral("offeredVersion"));
    // The casts give the braced list a single element type; pointers to different widget classes
    // would not deduce one.
    for (QWidget *w : {static_cast<QWidget *>(yours), static_cast<QWidget *>(running),
                       static_cast<QWidget *>(arrow), static_cast<QWidget *>(offered)})
        versions->addWidget(w, 0, Qt::AlignVCenter);
    versions->addStretch(1);
    column->addLayout(versions);

    // When there are no notes for the shown language the box is left out altogether, so code that
    // looks up "releaseNotes" must allow for its absence.
    if (const auto notes = m_info.notes(lang.resolved())) {
        auto *box = WebSheetParts::plainTextBox(*notes, WebSheetParts::textSize(13), false, this);
        box->setObjectName(QStringLiteral("releaseNotes"));
        // The fixed height makes long notes scroll inside the box instead of stretching the sheet.
        box->setFixedHeight(kNotesHeight);
        column->addWidget(box);
    }

    auto *hint = new StudioLabel(
        QStringLiteral("ダウンロードの場所を開きます。入れ替えはご自身で行ってください。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary, this);
    hint->setWordWrap(true);
    column->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    auto *skip = new StudioButton(lang.localized(QStringLiteral("この版は知らせない")),
                                  StudioButton::Kind::Standard, this);
    skip->setObjectName(QStringLiteral("skipButton"));
    auto *laterButton =
        new StudioButton(lang.localized(QStringLiteral("あとで")), StudioButton::Kind::Standard, this);
    laterButton->setObjectName(QStringLiteral("laterButton"));
    buttons->addWidget(skip);
    // The stretch keeps skip at the left edge, apart from the buttons that leave the build open to
    // a later offer.
    buttons->addStretch(1);
    buttons->addWidget(laterButton);
    connect(skip, &QAbstractButton::clicked, this, &UpdateNoticeView::skipThisVersion);
    connect(laterButton, &QAbstractButton::clicked, this, &UpdateNoticeView::later);
    if (m_download) {
        auto *download = new StudioButton(lang.localized(QStringLiteral("ダウンロードを開く")),
                                          StudioButton::Kind::Primary, this);
        download->setObjectName(QStringLiteral("downloadButton"));
        buttons->addWidget(download);
        connect(download, &QAbstractButton::clicked, this, &UpdateNoticeView::openDownload);
    }
    column->addLayout(buttons);
    // Return stands for the download button and is ignored when there is no address, so it cannot
    // dismiss the offer by accident. Escape does the same as "あとで".
    WebSheetParts::bindKeys(
        this, [this] { if (m_download) openDownload(); }, [this] { later(); });
}

// The offer is cleared first: makeWebSheet builds no update sheet once update() is empty, so
// nothing run by the callback can bring this one back. The callback stays last because it may end
// the life of the sheet.
void UpdateNoticeView::finish()
{
    m_reporting.setUpdate(std::nullopt);
    if (m_dismiss)
        m_dismiss();
}

// The skip is recorded by build number, not by the version text on screen, and before finish
// withdraws the offer.
void UpdateNoticeView::skipThisVersion()
{
    m_reporting.skipBuild(m_info.build);
    finish();
}

// Nothing is recorded about the build, which is the whole difference from skipThisVersion.
void UpdateNoticeView::later()
{
    finish();
}

// The sheet finishes even when there is no address or the opener is empty, so a direct call cannot
// leave it standing.
void UpdateNoticeView::openDownload()
{
    if (m_download && urlOpener())
        urlOpener()(*m_download);
    finish();
}

} // namespace orvel
