#pragma once

#include "web/orvel_update_info.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

class OrvelReporting;
class StudioButton;

// The sheet that offers a newer build: both versions, the release notes in
// the shown language, and skip, later and open the download page. Every
// button clears the offer and closes the sheet; nothing is downloaded here.
class UpdateNoticeView : public QWidget {
    Q_OBJECT

  public:
    UpdateNoticeView(OrvelReporting &reporting, OrvelUpdateInfo info, std::function<void()> dismiss,
                     QWidget *parent = nullptr);

    static constexpr int kWidth = 520;
    static constexpr int kNotesHeight = 140;

    void skipThisVersion();
    void later();
    void openDownload();
    bool hasDownload() const { return m_download.has_value(); }
    // Opens links; the desktop's browser unless a test replaces it.
    static std::function<void(const QUrl &)> &urlOpener();

  private:
    void finish();

    OrvelReporting &m_reporting;
    OrvelUpdateInfo m_info;
    std::function<void()> m_dismiss;
    std::optional<QUrl> m_download;
};

} // namespace orvel
