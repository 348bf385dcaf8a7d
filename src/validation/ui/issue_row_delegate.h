#pragma once

#include "model/bar_ruler.h"
#include "model/validation_issue.h"
#include "validation/ui/row_delegate.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <functional>

namespace orvel {

class IssueListModel;

// Draws the rows of the issues list: the severity mark, the message, the
// detail, the category and place, the places toggle with its place buttons,
// one fix button per suggestion, and the hover tint; each row ends with a
// divider indented 36 points. Row heights are kept per issue until the width
// or the text size changes. Which rows have their places open is kept by
// issue id for as long as the delegate lives, so new content starts closed.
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
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    RowTarget hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const override;
    void activate(const QModelIndex &index, const RowTarget &target) override;
    void dropHeights() override { m_heights.clear(); }

    bool placesOpen(const QUuid &issueID) const { return m_open.contains(issueID); }

private:
    int width() const;
    bool fixesEnabled() const { return !m_handlers.fixesEnabled || m_handlers.fixesEnabled(); }

    const IssueListModel &m_model;
    std::function<BarRuler()> m_ruler;
    Handlers m_handlers;
    QWidget *m_widthSource;
    QSet<QUuid> m_open;
    mutable QHash<QUuid, int> m_heights;
};

} // namespace orvel
