#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace orvel {

class OrvelReporting;
class StudioButton;

// The sheet that asks what to do with the crash reports found at start:
// what is and is not sent, every pending report exactly as it would be sent
// under its file name, and don't send, send this time only, always send.
// "This time only" sends with a one-time permission and leaves the stored
// consent undecided.
class CrashConsentView : public QWidget {
    Q_OBJECT

  public:
    CrashConsentView(OrvelReporting &reporting, std::function<void()> dismiss,
                     QWidget *parent = nullptr);

    static constexpr int kWidth = 560;
    static constexpr int kBodyHeight = 220;

    void dontSend();
    void sendOnce();
    void sendAlways();
    bool isSending() const { return m_sending; }
    void setShowBody(bool shown);
    // What the unfolded box shows: each report under its file name.
    static QString shownText(const OrvelReporting &reporting);

  private:
    void send(bool always);
    void setSending(bool sending);

    OrvelReporting &m_reporting;
    std::function<void()> m_dismiss;
    bool m_sending = false;
    QPlainTextEdit *m_body = nullptr;
    QWidget *m_progress = nullptr;
    StudioButton *m_disclosure = nullptr;
    StudioButton *m_once = nullptr;
    StudioButton *m_always = nullptr;
};

} // namespace orvel
