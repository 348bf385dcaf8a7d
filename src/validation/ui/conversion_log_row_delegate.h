#pragma once

#include "model/bar_ruler.h"
#include "model/conversion_log_entry.h"
#include "validation/ui/row_delegate.h"

#include <QFont>

#include <functional>

namespace orvel {

class ConversionLogModel;

// Draws the rows of the conversion log: what was done, on which track and
// where, and the text before (struck through) and after the change. Every
// row has the same height at a text size; a click anywhere on a row is the
// row's click.
class ConversionLogRowDelegate : public RowDelegate
{
    Q_OBJECT

public:
    // The texts of a row, in the interface language.
    struct Texts
    {
        QString label;
        QString place;
        QString before;
        QString after;
    };
    static Texts texts(const ConversionLogEntry &entry, const BarRuler &ruler);
    // "「text」", or the localised "(空)" between the brackets for an empty text.
    static QString quoted(const QString &text);
    static int rowHeight();

    ConversionLogRowDelegate(const ConversionLogModel &model, std::function<BarRuler()> ruler,
                             std::function<void(const ConversionLogEntry &)> click, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    RowTarget hitTest(const QModelIndex &index, const QRect &rowRect, const QPoint &point) const override;
    void activate(const QModelIndex &index, const RowTarget &target) override;

private:
    const ConversionLogModel &m_model;
    std::function<BarRuler()> m_ruler;
    std::function<void(const ConversionLogEntry &)> m_click;
};

} // namespace orvel
