#pragma once

#include <QList>
#include <QObject>

class QWidget;

namespace orvel {

class AppState;

// While a song is read in, the floating windows that change the song (the
// piano-roll window, the mixer, the issues and clean-up windows) take no
// input: they go on painting and moving, but an edit made there would be
// lost when the new song lands, or would change the old one behind the
// user's back. The editor views hold their own pane the same way, and the
// menus their song items.
class SongReadEditLock : public QObject {
    Q_OBJECT

  public:
    explicit SongReadEditLock(AppState &state, QObject *parent = nullptr);

    // The windows the lock holds while a read runs, those that are open.
    static QList<QWidget *> editingWindows();

  protected:
    // A window opened during the read is held as it comes on screen.
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void apply();

    AppState &m_state;
    bool m_watching = false;
};

} // namespace orvel
