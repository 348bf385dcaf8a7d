#pragma once

#include "editor/ui/cleanup/cleanup_report_view.h"

#include <QWidget>

#include <functional>

class QProgressBar;
class QVBoxLayout;

namespace orvel {

class CleanupOptionsView;
class CleanupSheetState;
class FilledPanel;
class StudioButton;
class StudioLabel;
class StudioSymbolButton;

// The content of the clean-up window for one opening: a header, the options
// (then, once the run is back, its report) in a scrolling body, and a footer
// with the notes, the run's stage and bar, and the buttons.
class CleanupSheetView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kMinimumWidth = 540;
    static constexpr int kMinimumHeight = 480;

    // Takes the state (it goes with the view). `onClose` hides the window.
    CleanupSheetView(CleanupSheetState *state, std::function<void()> onClose, CleanupReportView::Jump jump,
                     QWidget *parent = nullptr);

    CleanupSheetState &state() const { return *m_state; }
    CleanupOptionsView *optionsView() const { return m_options; }
    // Null until the report is in.
    CleanupReportView *reportView() const { return m_report; }
    StudioSymbolButton *headerCloseButton() const { return m_headerClose; }
    StudioButton *cancelButton() const { return m_cancel; }
    StudioSymbolButton *applyButton() const { return m_apply; }
    StudioButton *closeButton() const { return m_close; }
    StudioLabel *footerNote() const { return m_note; }
    StudioLabel *stageLabel() const { return m_stage; }
    QProgressBar *progressBar() const { return m_progress; }

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *buildHeader();
    QWidget *buildFooter();
    void showProgress();
    void showReport();
    void refreshFooter();

    CleanupSheetState *m_state;
    std::function<void()> m_onClose;
    CleanupReportView::Jump m_jump;
    QVBoxLayout *m_bodyColumn = nullptr;
    CleanupOptionsView *m_options = nullptr;
    CleanupReportView *m_report = nullptr;
    StudioSymbolButton *m_headerClose = nullptr;
    StudioLabel *m_note = nullptr;
    QWidget *m_running = nullptr;
    StudioLabel *m_stage = nullptr;
    QProgressBar *m_progress = nullptr;
    StudioButton *m_cancel = nullptr;
    StudioSymbolButton *m_apply = nullptr;
    StudioButton *m_close = nullptr;
};

} // namespace orvel
