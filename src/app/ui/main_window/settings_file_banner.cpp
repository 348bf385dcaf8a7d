/*
 * Shows one settings notice at a time and hides itself when it holds none. The first notice comes
 * from the constructor; later ones are pulled from the source when the notice board signals or the
 * current one is closed.
 */
#include "app/ui/main_window/settings_file_banner.h"

#include "base/localized_text.h"
#include "base/user_defaults_notice_board.h"
#include "base/ui/studio_tooltip_controller.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QLabel>

namespace orvel {

SettingsFileBanner::SettingsFileBanner(std::optional<UserDefaultsNotice> notice, Source later,
                                       QWidget *parent)
    : WarningBanner(QStringLiteral("exclamationmark.triangle.fill"), Qt::AlignTop, parent),
      m_notice(std::move(notice)), m_later(std::move(later))
{
    headlineLabel()->setTextFormat(Qt::PlainText);
    detailLabel()->setWordWrap(true);
    detailLabel()->setTextFormat(Qt::PlainText);
    // The names are there to be found in a file manager or a terminal.
    detailLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    attachStudioTooltip(closeButton(), [] { return text("閉じる"); });
    connect(closeButton(), &QAbstractButton::clicked, this, [this] {
        // The order matters: takeWaiting() fetches only while no notice is held, and refresh()
        // then shows the next one or hides the strip.
        m_notice.reset();
        takeWaiting();
        refresh();
    });
    if (m_later) {
        connect(&UserDefaultsNoticeBoard::shared(), &UserDefaultsNoticeBoard::noticeWaiting, this,
                [this] {
                    takeWaiting();
                    refresh();
                });
    }
    takeWaiting();
    refresh();
}

void SettingsFileBanner::takeWaiting()
{
    // A notice on show is not replaced; the waiting one stays with the source until this one is
    // closed.
    if (!m_notice && m_later)
        m_notice = m_later();
}

void SettingsFileBanner::refresh()
{
    setVisible(m_notice.has_value());
    if (!m_notice)
        return;
    styleLines();
    headlineLabel()->setText(m_notice->headline());
    detailLabel()->setText(m_notice->detail());
    closeButton()->setAccessibleName(text("設定ファイルの通知を閉じる"));
}

} // namespace orvel
