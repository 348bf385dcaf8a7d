#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvel {

// The content of the lyric popover: a 70-point field and a default "OK"
// button. It knows nothing of notes: it starts with a text, reports every
// change of the field as the whole new text (the starting text once as it
// is first shown, unless empty), and says when the user is done (Return in
// the field, or OK). The field takes the keyboard focus one event-loop turn
// after showing, once the popover window has settled, with its whole text
// selected, so typing replaces the lyric.
class LyricPopoverEditor : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFieldWidth = 70;
    static constexpr int kInset = 6;
    static constexpr int kSpacing = 4;

    explicit LyricPopoverEditor(const QString &initialText, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QPushButton *okButton() const { return m_ok; }

Q_SIGNALS:
    void textChanged(const QString &text);
    void committed();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_field = nullptr;
    QPushButton *m_ok = nullptr;
    bool m_shown = false;
};

} // namespace orvel
