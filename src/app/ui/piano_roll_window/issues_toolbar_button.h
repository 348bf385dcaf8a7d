#pragma once

#include "base/ui/tool_button.h"
#include "editor/live_check/issue_counter_look.h"

#include <functional>

namespace orvel {

class PianoRollViewModel;

// The toolbar's summary of the live issues: a bubble in red, amber or green
// with the count of errors and warnings as a badge. A press asks the host to
// open the issues window.
class IssuesToolbarButton : public ToolButton {
    Q_OBJECT

  public:
    explicit IssuesToolbarButton(PianoRollViewModel &model, QWidget *parent = nullptr);

    const IssueCounterLook &look() const { return m_look; }
    std::function<void()> onOpenIssues;

  protected:
    void paintLabel(QPainter &painter, const QRect &area, const QColor &foreground) override;

  private:
    void refresh();
    void present(const IssueCounterLook &look);

    PianoRollViewModel &m_model;
    IssueCounterLook m_look;
};

} // namespace orvel
