#pragma once

#include <QWidget>

#include <functional>

namespace orvel {

class AppState;
class PianoRollEditorPanel;
struct EditorPanelHooks;

// The floating piano-roll window: a tool window titled "ピアノロール" that
// holds the editor column with its transport strip. Its smallest size
// follows the text size.
class PianoRollPanel : public QWidget {
    Q_OBJECT

  public:
    PianoRollPanel(AppState &app, const EditorPanelHooks &hooks, QWidget *parent = nullptr);

    PianoRollEditorPanel *editorPanel() const { return m_editor; }

    // Told after every move and resize, and when the panel closes.
    std::function<void()> onFrameChanged;
    // Told once, when the user (or the last main window) closes the panel.
    std::function<void()> onClosing;

  protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

  private:
    void applyMinimumSize();
    void frameChanged();

    PianoRollEditorPanel *m_editor = nullptr;
    bool m_closed = false;
};

} // namespace orvel
