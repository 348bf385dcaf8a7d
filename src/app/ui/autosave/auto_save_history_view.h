#pragma once

#include "app/autosave/auto_save_history_model.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_label.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QListView;
class QStackedWidget;

namespace orvel {

class DialogUserPrompts;
class EditorController;
class StudioButton;
class StudioSymbolButton;
class SymbolLabel;

// The song's history sheet (720 × 540): its snapshots and those other
// unsaved songs left, the selected one's details with restore, reveal and
// Trash, and the autosave settings behind the gear. Each sheet starts fresh:
// lists read once, nothing selected. The details and their buttons are
// those of the row that is current and highlighted, and the placeholder
// while none is, after a reload too. Confirmations go through the editor's
// prompts.
class AutoSaveHistoryView : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 540;

    AutoSaveHistoryView(EditorController &controller, DialogUserPrompts &prompts,
                        QWidget *parent = nullptr);

    AutoSaveHistoryModel &model() { return m_model; }
    QListView *list() const { return m_list; }
    // The selected snapshot's file, kept across reloads even when it left the list.
    const QString &selectedPath() const { return m_selectedPath; }
    // The snapshot the details show and their buttons act on: that of the
    // current row while it is highlighted.
    std::optional<AutoSaveSnapshot> shownSnapshot() const;
    void select(const QString &path);
    bool showsDetails() const;
    StudioLabel *detailTitle() const { return m_detailTitle; }
    StudioLabel *detailDate() const { return m_detailDate; }
    StudioLabel *factValue(int row) const { return m_facts[row]; }
    StudioLabel *deleteFailedLabel() const { return m_deleteFailed; }
    StudioButton *restoreButton() const { return m_restore; }
    StudioSymbolButton *revealButton() const { return m_reveal; }
    StudioButton *trashButton() const { return m_trash; }
    StudioSymbolButton *settingsButton() const { return m_settingsButton; }
    StudioButton *closeButton() const { return m_close; }
    PopoverFrame *settingsPopover() const { return m_popover; }

    // Reveal in the file manager; replaced by tests.
    std::function<bool(const QString &path)> reveal;

    void askRestore();
    void askDelete();
    void toggleSettings();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QWidget *makeHeader();
    QWidget *makeDetails();
    QWidget *makePlaceholder();
    void refreshDetails();
    // Makes the selected snapshot's row current again after a reload, or
    // none current when it left the list.
    void reselect();

    EditorController &m_controller;
    DialogUserPrompts &m_prompts;
    AutoSaveHistoryModel m_model;
    QString m_selectedPath;
    QListView *m_list = nullptr;
    QStackedWidget *m_detailStack = nullptr;
    SymbolLabel *m_detailIcon = nullptr;
    StudioLabel *m_detailTitle = nullptr;
    StudioLabel *m_detailDate = nullptr;
    StudioLabel *m_facts[4] = {};
    StudioLabel *m_deleteFailed = nullptr;
    StudioButton *m_restore = nullptr;
    StudioSymbolButton *m_reveal = nullptr;
    StudioButton *m_trash = nullptr;
    StudioSymbolButton *m_settingsButton = nullptr;
    StudioButton *m_close = nullptr;
    QPointer<PopoverFrame> m_popover;
};

} // namespace orvel
