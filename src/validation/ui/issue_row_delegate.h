#pragma once

#include "model/bar_ruler.h"
#include "model/validation_issue.h"
#include "validation/issues_window/issue_place_labels.h"
#include "validation/ui/issue_row_content.h"
#include "validation/ui/issue_row_heights.h"
#include "validation/ui/issue_row_layouts.h"
#include "validation/ui/row_delegate.h"

#include <QSet>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <vector>

namespace orvel {

class IssueListModel;

// Draws the rows of the issues list: the severity mark, the message, the
// detail, the category and place, the places toggle with its place buttons,
// one fix button per suggestion, and the hover tint; each row ends with a
// divider indented 36 points. A row's height comes from what it depends on
// (IssueRowHeights), measured once per text at a width and text size, and a
// row that shows alike the row it stands for before a new check
// (IssueRowsBefore) keeps that row's height; the rest of a row is laid out
// only when it is drawn or clicked, and kept for as long as what it follows
// from is the same (IssueRowLayouts). Which rows have their places open is
// kept by issue id for as long as the delegate lives, so new content starts
// closed.
class IssueRowDelegate : public RowDelegate
{
    Q_OBJECT

public:
    struct Handlers
    {
        std::function<void(const ValidationIssue &, const ValidationIssue::Suggestion &)> applySuggestion;
        std::function<void(const ValidationIssue::JumpPlace &)> jumpPlace;
        std::function<void(const ValidationIssue &)> click;
        // Whether the fix buttons take clicks; while not, they are drawn
        // faded. Absent: always.
        std::function<bool()> fixesEnabled;
    };

    // `widthSource` is the list's viewport, whose width the rows take.
    IssueRowDelegate(const IssueListModel &model, std::function<BarRuler()> ruler, Handlers handlers,
                     QWidget *widthSource, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As paint(), for a row whose content is known, leaving out the parts
    // that lie outside `exposed`.
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                  const QVariant &content, const QRect &exposed) const override;
    // The fix buttons alone, when only whether they take clicks changed.
    QRegion changedArea(const QModelIndex &index, const QVariant &before, const QVariant &now,
                        const QRect &rect) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    RowTarget hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const override;
    void activate(const QModelIndex &index, const RowTarget &target) override;
    void dropHeights() override;
    // An IssueRowContent.
    QVariant drawnContent(const QModelIndex &index) const override;

    bool placesOpen(const QUuid &issueID) const { return m_open.contains(issueID); }

private:
    int width() const;
    bool fixesEnabled() const { return !m_handlers.fixesEnabled || m_handlers.fixesEnabled(); }
    IssueRowContent contentOf(const QModelIndex &index, const BarRuler &ruler) const;
    // Draws the row of `issue` in `rect`, the parts that reach into
    // `exposed` (in the row's own coordinates).
    void drawRow(QPainter &p, const QRect &rect, const ValidationIssue &issue, const IssueRowContent &content,
                 const QWidget *view, const QRect &exposed) const;

    const IssueListModel &m_model;
    std::function<BarRuler()> m_ruler;
    Handlers m_handlers;
    QWidget *m_widthSource;
    QSet<QUuid> m_open;
    // What a row measured, and whether its places were open then.
    struct Measured
    {
        int height = -1;
        bool open = false;
    };
    // Keeps the rows' measures in step with the model's rows at `width`.
    void followRows(int width) const;

    mutable IssueRowHeights m_heights;
    mutable IssueRowLayouts m_layouts;
    mutable IssuePlaceLabels m_placeLabels;
    // The measures of the model's rows, and of its rows before they were
    // last built anew, which the rows that show alike keep.
    mutable std::vector<Measured> m_rows;
    mutable std::vector<Measured> m_rowsBefore;
    mutable uint64_t m_rowsRevision = 0;
    mutable int m_rowsWidth = -1;
};

} // namespace orvel
