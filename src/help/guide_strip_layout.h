#pragma once

#include <QList>

namespace orvel {

// How a strip of fixed boxes with captions shares a row: every column keeps
// its natural width (the wider of box and one-line caption) while the row
// fits; otherwise the columns share the row equally and the captions wrap.
// The free width goes to the connectors between the columns.
struct GuideStripLayout {
    QList<double> columnWidths;
    double connectorWidth = 0; // each of the n − 1 connectors
    bool wrapped = false;

    static GuideStripLayout fit(const QList<double> &captionWidths, double boxWidth,
                                double available);
};

} // namespace orvel
