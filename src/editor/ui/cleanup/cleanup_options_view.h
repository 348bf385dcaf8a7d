#pragma once

#include "validation/ambiguous_pattern.h"
#include "validation/cleanup/cleanup_options.h"

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QVBoxLayout;

namespace orvel {

class CleanupSheetState;
class StudioLabel;

// The clean-up's choices: its 21 fixes in three groups, each a switch, then
// the three ambiguous patterns, each with a picker of the stored policy
// (the same setting the settings' policy card shows, followed both ways).
class CleanupOptionsView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPickerMaxWidth = 110;

    explicit CleanupOptionsView(CleanupSheetState &state, QWidget *parent = nullptr);

    // In display order, with the option each one switches.
    const QList<QCheckBox *> &switches() const { return m_switches; }
    const QList<CleanupSwitch> &switchOptions() const { return m_switchOptions; }
    // invalidYouon, tieLyricDup, ghostVelocity.
    const QList<QComboBox *> &pickers() const { return m_pickers; }
    const QList<StudioLabel *> &switchLabels() const { return m_switchLabels; }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void addSwitches(QVBoxLayout *column, int from, int to);
    void retranslate();
    void restyle();
    void showPolicy(AmbiguousPattern pattern);
    void followPhase();

    CleanupSheetState &m_state;
    QList<QCheckBox *> m_switches;
    QList<StudioLabel *> m_switchLabels;
    QList<CleanupSwitch> m_switchOptions;
    QList<QComboBox *> m_pickers;
};

} // namespace orvel
