#pragma once

#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;

namespace orvel {

class EditorController;
class StudioButton;
class StudioSymbolButton;

// The strip under the toolbar that offers the newest recovery candidate:
// what was found and when, with restore, discard and close. It follows the
// state's candidate list and hides itself when there is nothing to offer or
// the user closed it for this run.
class RecoveryBanner : public QWidget {
    Q_OBJECT

  public:
    explicit RecoveryBanner(EditorController &controller, QWidget *parent = nullptr);

    // The clock of the relative date; the real one unless a test sets it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Whether the state has a candidate to offer and the banner is not closed.
    bool shouldShow() const;
    QLabel *headlineLabel() const { return m_headline; }
    QLabel *detailLabel() const { return m_detail; }
    StudioButton *restoreButton() const { return m_restore; }
    StudioButton *discardButton() const { return m_discard; }
    StudioSymbolButton *closeButton() const { return m_close; }
    void refresh();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    EditorController &m_controller;
    QLabel *m_icon = nullptr;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
    StudioButton *m_restore = nullptr;
    StudioButton *m_discard = nullptr;
    StudioSymbolButton *m_close = nullptr;
};

} // namespace orvel
