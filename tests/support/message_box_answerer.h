#pragma once
// A user who answers every message box that comes up while this lives, by
// pressing the button of the given text; what each box asked is kept.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPair>
#include <QString>
#include <QTimer>

#include <functional>

namespace orvel::test {

// The message boxes shown now, in the order of the application's windows.
inline QList<QMessageBox *> shownMessageBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

class MessageBoxAnswerer {
  public:
    // `afterAnswer` runs once a box is answered (a test whose answer leaves
    // an event loop running ends it there).
    explicit MessageBoxAnswerer(QString button, std::function<void()> afterAnswer = {})
        : m_button(std::move(button)), m_afterAnswer(std::move(afterAnswer))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }

    // Each box's text and informative text, in the order they came.
    const QList<QPair<QString, QString>> &asked() const { return m_asked; }

  private:
    void answer()
    {
        const QList<QMessageBox *> boxes = shownMessageBoxes();
        if (boxes.isEmpty())
            return;
        QMessageBox *box = boxes.first();
        m_asked.append({box->text(), box->informativeText()});
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == m_button) {
                button->click();
                break;
            }
        }
        if (m_afterAnswer)
            m_afterAnswer();
    }

    QString m_button;
    std::function<void()> m_afterAnswer;
    QList<QPair<QString, QString>> m_asked;
    QTimer m_timer;
};

} // namespace orvel::test
