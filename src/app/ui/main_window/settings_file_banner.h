#pragma once

#include "base/user_defaults_notice.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace orvel {

class StudioSymbolButton;

// The strip under the toolbar that tells what the start found at the
// settings file's place instead of settings: that it was kept aside, and
// under which name, or that it could not be and this session's settings
// are not saved. Hidden without a notice and once closed.
class SettingsFileBanner : public QWidget {
    Q_OBJECT

  public:
    explicit SettingsFileBanner(std::optional<UserDefaultsNotice> notice,
                                QWidget *parent = nullptr);

    QLabel *headlineLabel() const { return m_headline; }
    QLabel *detailLabel() const { return m_detail; }
    StudioSymbolButton *closeButton() const { return m_close; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void refresh();

    std::optional<UserDefaultsNotice> m_notice;
    QLabel *m_icon = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    StudioSymbolButton *m_close = nullptr;
};

} // namespace orvel
