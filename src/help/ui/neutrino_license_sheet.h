#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace orvel {

// The application's own summary of NEUTRINO's terms and of Orvel's place
// beside it: a header with "閉じる" over a scrolling page of titled
// sections, the source of the summary and a contact block. It holds no
// state; it relabels itself when the language changes.
//
// Closing ("閉じる" or Escape) calls `onClose` when one is given, else
// tells the presenter it is no longer presented.
class NEUTRINOLicenseSheet : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 540;

    NEUTRINOLicenseSheet(std::function<void(bool)> setPresented, std::function<void()> onClose,
                         QWidget *parent = nullptr);

    void dismiss();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void fillPage();

    std::function<void(bool)> m_setPresented;
    std::function<void()> m_onClose;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_pageLayout = nullptr;
};

} // namespace orvel
