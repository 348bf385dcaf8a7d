/*
 * Measures an edit's undo and redo through the window's own keys and checks each step against the
 * model's undo and redo stacks. The caller runs beforeEdit, measures the edit on edit(), then
 * calls undoAndRedo, which relies on the stack size noted before the edit. A check that does not
 * hold is recorded on the line of the step it concerns and ends that round, so the later steps get
 * no sample from it.
 */
#include "support/window_edit_lines.h"

#include "editor/piano_roll_view_model.h"
#include "support/bench_windows.h"
#include "support/window_input.h"

namespace orvel::bench {

EditLines::EditLines(BenchWindows &windows, const std::string &name)
    : m_windows(windows), m_edit(windows.meter(), windows.notes(), name),
      m_undo(windows.meter(), windows.notes(), name + "_undo"),
      m_redo(windows.meter(), windows.notes(), name + "_redo")
{
}

void EditLines::beforeEdit()
{
    // Comparing with a noted size lets the check work at any depth: 3 steps before the edit must
    // be 4 after it.
    m_undoSteps = m_windows.model().undoStack().size();
}

void EditLines::undoAndRedo(const std::function<bool()> &done)
{
    m_edit.endRepetition();
    PianoRollViewModel &model = m_windows.model();
    if (model.undoStack().size() != m_undoSteps + 1 || !model.redoStack().isEmpty() || !done()) {
        m_edit.fail("the edit did not happen as one undo step");
        return;
    }
    if (!m_windows.issuesListed()) {
        m_edit.fail("the issues window did not list the song's issues once the loop rested");
        return;
    }
    m_undo.measure([this] { rollKey(m_windows, Qt::Key_Z, Qt::ControlModifier); });
    m_undo.endRepetition();
    // One redo step shows that one step was taken back, and `done` must now be false, so it has to
    // be a condition that does not hold before the edit.
    if (model.redoStack().size() != 1 || done()) {
        m_undo.fail("the undo did not take the edit back");
        return;
    }
    if (!m_windows.issuesListed()) {
        m_undo.fail("the issues window did not list the song's issues once the loop rested");
        return;
    }
    m_redo.measure([this] { rollKey(m_windows, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); });
    m_redo.endRepetition();
    if (!model.redoStack().isEmpty() || !done()) {
        m_redo.fail("the redo did not make the edit again");
        return;
    }
    if (!m_windows.issuesListed()) {
        m_redo.fail("the issues window did not list the song's issues once the loop rested");
        return;
    }
    // Unmeasured, but the loop must still settle, or this undo's leftover work would fall into the
    // next repetition's first measurement.
    rollKey(m_windows, Qt::Key_Z, Qt::ControlModifier);
    if (!m_windows.meter().settle())
        m_redo.fail("the event loop did not settle after the last undo");
}

void EditLines::print() const
{
    m_edit.print();
    m_undo.print();
    m_redo.print();
}

} // namespace orvel::bench
