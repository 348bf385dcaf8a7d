#pragma once

#include "synthesis/diagnosis.h"

#include <QWidget>

class QVBoxLayout;

namespace orvel {

class StudioLabel;

// A recognised cause of a failed run: its title and explanation, then the
// numbered fixes to try, each selectable so a command can be copied.
class DiagnosisPanel : public QWidget {
    Q_OBJECT

  public:
    explicit DiagnosisPanel(QWidget *parent = nullptr);

    void setDiagnosis(const Diagnosis &diagnosis);
    const Diagnosis &diagnosis() const { return m_diagnosis; }

    StudioLabel *titleLabel() const { return m_title; }
    QList<StudioLabel *> fixLabels() const { return m_fixLabels; }

  private:
    Diagnosis m_diagnosis;
    StudioLabel *m_title;
    StudioLabel *m_detail;
    QVBoxLayout *m_fixes;
    QList<StudioLabel *> m_fixLabels;
};

} // namespace orvel
