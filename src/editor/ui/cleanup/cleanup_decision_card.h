#pragma once

#include "editor/ui/toolbar/filled_panel.h"
#include "model/validation_issue.h"

#include <QList>

class QAction;
class QToolButton;

namespace orvel {

class CleanupSheetState;
class StudioSymbolButton;

// One place the clean-up left for the user: what and where, a button per
// suggested fix, Skip, and for the three ambiguous patterns a menu that
// stores how later runs treat them. The card acts through the sheet's
// state, which removes it from the report once settled.
class CleanupDecisionCard : public FilledPanel {
    Q_OBJECT

  public:
    CleanupDecisionCard(const ValidationIssue &issue, CleanupSheetState &state, QWidget *parent = nullptr);

    const ValidationIssue &issue() const { return m_issue; }
    const QList<StudioSymbolButton *> &suggestionButtons() const { return m_suggestionButtons; }
    StudioSymbolButton *skipButton() const { return m_skip; }
    // Null for an issue of no pattern.
    QToolButton *policyMenuButton() const { return m_policyMenu; }

    // Suggestions are offered only while the report's song is open.
    void refreshAvailability();
    // The buttons' labels in the current language.
    void retranslate();

  private:
    ValidationIssue m_issue;
    CleanupSheetState &m_state;
    QList<StudioSymbolButton *> m_suggestionButtons;
    StudioSymbolButton *m_skip = nullptr;
    QToolButton *m_policyMenu = nullptr;
    QAction *m_autoFixAction = nullptr;
    QAction *m_autoSkipAction = nullptr;
};

} // namespace orvel
