#pragma once

#include "base/ui/studio_label.h"
#include "editor/notes/bulk_lyric_count.h"

#include <QDialog>

#include <optional>

class QPlainTextEdit;

namespace orvel {

class BulkLyricPreviewStrip;
class PianoRollViewModel;
class StudioButton;

// The sheet in which a whole song's lyrics are typed or pasted at once and
// spread over the current track's notes from its first note, one unit per
// note (a small kana or a long-vowel mark stays with the character before
// it). It starts from the track's present lyrics, or from `initialText`.
// "割り当て" applies the text as one undo step and closes; "クリア" only
// empties the text; "キャンセル" (Escape) closes without a change.
//
// The owner opens it window-modal over its window (open() or exec()) and
// learns of its closing through QDialog::finished.
class BulkLyricInputView : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kWidth = 480;

    explicit BulkLyricInputView(PianoRollViewModel &model,
                                std::optional<QString> initialText = std::nullopt,
                                QWidget *parent = nullptr);

    // The count of the text as it stands.
    const BulkLyricCount &count() const { return m_count; }
    QPlainTextEdit *textEditor() const { return m_editor; }
    BulkLyricPreviewStrip *preview() const { return m_preview; }
    StudioLabel *noteCountLabel() const { return m_noteLine; }
    StudioLabel *characterCountLabel() const { return m_countLine; }
    StudioLabel *surplusLabel() const { return m_surplusLine; }
    StudioButton *assignButton() const { return m_assign; }
    StudioButton *clearButton() const { return m_clear; }
    StudioButton *cancelButton() const { return m_cancel; }

    void assign();
    void clearText();

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    void recount();

    PianoRollViewModel &m_model;
    BulkLyricCount m_count;
    BulkLyricPreviewStrip *m_preview = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    StudioLabel *m_noteLine = nullptr;
    StudioLabel *m_countLine = nullptr;
    StudioLabel *m_surplusLine = nullptr;
    StudioButton *m_cancel = nullptr;
    StudioButton *m_clear = nullptr;
    StudioButton *m_assign = nullptr;
};

} // namespace orvel
