#pragma once

#include "app/song_read/song_read_status.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace orvel {

class AppState;
class StudioButton;
class SynthesisProgressBar;

// The strip that tells a song is being read: its name, how far the read
// has come, and Cancel, which calls the read off and leaves the open song
// as it was. It shows in the window the user opened the song from, as
// `shows` decides for each read, and hides itself when the read ends.
class SongReadBanner : public QWidget {
    Q_OBJECT

  public:
    using Shows = std::function<bool(const SongReadStatus &read)>;

    SongReadBanner(AppState &state, Shows shows, QWidget *parent = nullptr);

    QLabel *headlineLabel() const { return m_headline; }
    SynthesisProgressBar *progressBar() const { return m_progress; }
    StudioButton *cancelButton() const { return m_cancel; }

    // The headline for a read of `name`.
    static QString headline(const QString &name);

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void refresh();
    void restyle();

    AppState &m_state;
    Shows m_shows;
    QString m_fullHeadline;
    QLabel *m_icon = nullptr;
    QLabel *m_headline = nullptr;
    SynthesisProgressBar *m_progress = nullptr;
    StudioButton *m_cancel = nullptr;
};

} // namespace orvel
