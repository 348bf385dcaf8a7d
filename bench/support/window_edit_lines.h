#pragma once

// An edit's line with the lines of its undo and its redo, as the Edit
// menu's keys give them in the piano roll's window ("transpose_one",
// "transpose_one_undo", "transpose_one_redo").

#include "support/window_line.h"

#include <functional>
#include <string>

namespace orvel::bench {

class BenchWindows;

class EditLines {
  public:
    EditLines(BenchWindows &windows, const std::string &name);

    WindowLine &edit() { return m_edit; }

    // Call before the edit is made.
    void beforeEdit();
    // After the edit: checks that it made one undo step and `done` holds,
    // measures Ctrl+Z and Ctrl+Shift+Z, checking that `done` goes and comes
    // back, and undoes once more unmeasured, so that the next repetition
    // starts from the song as it was. After each of the three the issues
    // window must list the issues of the song as it is: the result is whole
    // when the loop rests.
    void undoAndRedo(const std::function<bool()> &done);

    bool failed() const { return m_edit.failed() || m_undo.failed() || m_redo.failed(); }
    void print() const;

  private:
    BenchWindows &m_windows;
    WindowLine m_edit;
    WindowLine m_undo;
    WindowLine m_redo;
    qsizetype m_undoSteps = 0;
};

} // namespace orvel::bench
