#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvel {

// Keeps every sheet (a window-modal dialog of a window) where SheetFrame
// puts it: when it shows, when its size changes, and whenever its window
// moves or resizes, so that a sheet opened before the window manager has
// placed the window still lands on it, and goes along when it is dragged.
class SheetFollower : public QObject {
    Q_OBJECT
public:
    // Watches the whole application for sheets as they show.
    static void watchApplication();

    // Follows one sheet from now on; the follower goes with the sheet.
    static void follow(QWidget *sheet);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit SheetFollower(QWidget *sheet);
    void place();

    QPointer<QWidget> m_sheet;
    QPointer<QWidget> m_window;
};

} // namespace orvel
