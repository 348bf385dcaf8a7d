#pragma once

#include "base/studio_palette.h"

#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace orvel {

class OrvelReporting;
class StudioButton;
class StudioLabel;

// The feedback form: kind, text with its byte counter, an optional reply
// address and whether version, OS and locale go along. It sends through the
// window's reporting state and shows the result it leaves; the text is
// emptied only after the service accepted it.
class FeedbackView : public QWidget {
    Q_OBJECT

  public:
    FeedbackView(OrvelReporting &reporting, std::function<void()> dismiss, QWidget *parent = nullptr);

    static constexpr int kWidth = 560;
    static constexpr int kEditorHeight = 160;
    // The kinds as sent; their labels are looked up.
    static const QStringList &kinds();

    QString kind() const;
    void setKind(const QString &kind);
    QPlainTextEdit *editor() const { return m_editor; }
    QLineEdit *replyField() const { return m_reply; }
    QCheckBox *diagnosticsBox() const { return m_diagnostics; }
    StudioButton *sendButton() const { return m_send; }
    StudioLabel *counter() const { return m_counter; }
    StudioLabel *resultLine() const { return m_result; }
    StudioColor borderColor() const;
    bool isSending() const { return m_sending; }

    void send();

  private:
    void refresh();

    OrvelReporting &m_reporting;
    std::function<void()> m_dismiss;
    bool m_sending = false;
    QButtonGroup *m_kinds = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QWidget *m_editorFrame = nullptr;
    StudioLabel *m_counter = nullptr;
    QLineEdit *m_reply = nullptr;
    QCheckBox *m_diagnostics = nullptr;
    StudioLabel *m_result = nullptr;
    StudioButton *m_send = nullptr;
};

} // namespace orvel
