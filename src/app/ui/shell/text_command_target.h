#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace orvel {

// The text field the Edit menu's text commands act on. The menus belong to
// the main window, so choosing from them activates it even when the user
// was typing in another Orvel window (the floating piano roll, its bulk
// lyric sheet): the field focused there when the user left that window
// stays the target until they press a key or click outside the menus
// anywhere. A field in the active window with the focus always comes first;
// one left behind counts only while it is shown and enabled.
class TextCommandTarget : public QObject {
    Q_OBJECT

  public:
    // Starts following the focus; later calls do nothing.
    static void install();
    // The field to act on: the focus widget when it is a text field, else
    // the usable field left in the window the user came from, else the
    // focus widget (none to act on).
    static QWidget *field();
    // The user works where they are now: the field left elsewhere is no
    // longer theirs to act on. Keys call this; clicks are seen here.
    static void forgetLeftField();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    TextCommandTarget();
    static TextCommandTarget *shared();
    void focusMoved(QWidget *old, QWidget *now);

    QPointer<QWidget> m_left;
};

} // namespace orvel
