#pragma once

#include <QWidget>

#include <optional>

namespace orvel {

class StudioLabel;
class SynthesisProgressBar;

// A run's progress in the log window: the stage (or "合成中..."), the time
// left, the percentage with a tenth and a bar; or, once completed,
// "合成完了", "完了" and 100.0 % in the success colour.
class SynthesisProgressPanel : public QWidget {
    Q_OBJECT

  public:
    explicit SynthesisProgressPanel(QWidget *parent = nullptr);

    void setProgress(double percent, const QString &stage, std::optional<double> eta,
                     bool completed);

    StudioLabel *titleLabel() const { return m_title; }
    StudioLabel *etaLabel() const { return m_etaLabel; }
    StudioLabel *percentLabel() const { return m_percent; }
    SynthesisProgressBar *bar() const { return m_bar; }

  private:
    void refresh();

    double m_progress = 0;
    QString m_stage;
    std::optional<double> m_eta;
    bool m_completed = false;
    StudioLabel *m_title;
    StudioLabel *m_etaLabel;
    StudioLabel *m_percent;
    SynthesisProgressBar *m_bar;
};

} // namespace orvel
