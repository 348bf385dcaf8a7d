/*
 * Puts a card inside a plain widget and fills it with one GuideFolderRow per entry, in list order.
 * Nesting is not modelled here: each row draws its corner from its own indent, so a folder has to
 * follow its parent in the list for the picture to read as a tree.
 */
#include "help/ui/guide_neutrino_folder_diagram.h"

#include "help/ui/guide_card.h"
#include "help/ui/guide_folder_row.h"

#include <QVBoxLayout>

namespace orvel {

GuideNeutrinoFolderDiagram::GuideNeutrinoFolderDiagram(const QList<GuideBlock::FolderRow> &rows,
                                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideNeutrinoFolderDiagram"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new GuideCard(this);
    card->setObjectName(QStringLiteral("folderDiagramCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(5);
    for (const GuideBlock::FolderRow &row : rows)
        column->addWidget(new GuideFolderRow(row, card));
    outer->addWidget(card);
}

} // namespace orvel
