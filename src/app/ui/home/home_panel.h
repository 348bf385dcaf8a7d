#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QWidget>

#include <optional>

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

    // Gives the panel a frame, title bar and borders included; the size
    // limits above are the frame's too. The window system's decorations are
    // known only once the panel is framed: until then `decorations` (those of
    // its main window) stand in, and the frame is set again when the real ones
    // differ, within the first moments after the panel appears.
    void placeFrame(const QRect &frame, const QMargins &decorations);

  Q_SIGNALS:
    void closed();

  protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void applyFrame(const QMargins &decorations);

    std::optional<QRect> m_wantedFrame;
    QMargins m_decorations;
    QElapsedTimer m_shownFor;
};

} // namespace orvel
