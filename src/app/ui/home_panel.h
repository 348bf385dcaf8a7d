#pragma once

#include <QWidget>

namespace orvel {

// The floating home window: a decorated Qt::Tool window with only a close
// button. Escape closes it like the close button does; closed() tells the
// owner however it was closed.
class HomePanel : public QWidget {
    Q_OBJECT

  public:
    static constexpr const char *kIdentifier = "OrvelHome";
    static constexpr QSize kInitialSize{720, 450};
    static constexpr QSize kMinimumSize{640, 420};
    static constexpr QSize kMaximumSize{1000, 640};

    explicit HomePanel(QWidget *content, QWidget *parent = nullptr);

  Q_SIGNALS:
    void closed();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace orvel
