#include "base/ui/file_panel_dialog.h"

#include "base/file_panel_folder.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QList>

#include <algorithm>

namespace orvel {
namespace {

const QString kPanelMessageName = QStringLiteral("orvelPanelMessage");

// QFileDialog lays itself out on one grid and has no place for a message,
// so everything on it moves one row down and the message takes the top row
// across every column.
void putMessageOnTop(QGridLayout &grid, QLabel *message)
{
    struct PlacedItem {
        QLayoutItem *item;
        int row, column, rowSpan, columnSpan;
    };
    const int columns = std::max(grid.columnCount(), 1);
    const int rows = grid.rowCount();
    QList<int> stretches;
    for (int row = 0; row < rows; ++row)
        stretches.append(grid.rowStretch(row));
    QList<PlacedItem> placed;
    while (grid.count() > 0) {
        PlacedItem p{nullptr, 0, 0, 1, 1};
        grid.getItemPosition(0, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        p.item = grid.takeAt(0);
        placed.append(p);
    }
    grid.addWidget(message, 0, 0, 1, columns);
    for (const PlacedItem &p : placed) {
        if (QWidget *widget = p.item->widget()) {
            grid.addWidget(widget, p.row + 1, p.column, p.rowSpan, p.columnSpan,
                           p.item->alignment());
            delete p.item;
        } else if (QLayout *layout = p.item->layout()) {
            grid.addLayout(layout, p.row + 1, p.column, p.rowSpan, p.columnSpan,
                           p.item->alignment());
        } else {
            grid.addItem(p.item, p.row + 1, p.column, p.rowSpan, p.columnSpan,
                         p.item->alignment());
        }
    }
    grid.setRowStretch(0, 0);
    for (int row = 0; row < rows; ++row)
        grid.setRowStretch(row + 1, stretches.at(row));
}

} // namespace

void prepareFilePanel(QFileDialog &dialog, const QString &message)
{
    // A desktop's own dialog would speak the desktop's language, not the
    // one chosen in the settings, and could not be driven by key events.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(FilePanelFolder::shared().startFolder());
    if (message.isEmpty() || filePanelMessage(dialog))
        return;
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid)
        return;
    auto *label = new QLabel(message, &dialog);
    label->setObjectName(kPanelMessageName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    putMessageOnTop(*grid, label);
}

QLabel *filePanelMessage(const QFileDialog &dialog)
{
    return dialog.findChild<QLabel *>(kPanelMessageName, Qt::FindDirectChildrenOnly);
}

} // namespace orvel
