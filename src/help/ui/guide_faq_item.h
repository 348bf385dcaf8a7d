#pragma once

#include <QWidget>

namespace orvel {

class StudioLabel;

// One question of the troubleshooting section over its answer, each beside
// its marker. The markers "Q" and "A" read the same in every language; the
// question and the answer are Japanese keys, shown in the interface
// language and wrapped to the width they get.
class GuideFAQItem : public QWidget {
    Q_OBJECT

  public:
    GuideFAQItem(const QString &question, const QString &answer, QWidget *parent = nullptr);

    StudioLabel *questionMarker() const { return m_questionMarker; }
    StudioLabel *question() const { return m_question; }
    StudioLabel *answerMarker() const { return m_answerMarker; }
    StudioLabel *answer() const { return m_answer; }

  private:
    StudioLabel *m_questionMarker;
    StudioLabel *m_question;
    StudioLabel *m_answerMarker;
    StudioLabel *m_answer;
};

} // namespace orvel
