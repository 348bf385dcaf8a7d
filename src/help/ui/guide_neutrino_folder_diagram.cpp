#include "help/ui/guide_neutrino_folder_diagram.h"

#include "help/ui/guide_folder_row.h"
#include "help/ui/rounded_box.h"

#include <QVBoxLayout>

namespace orvel {

GuideNeutrinoFolderDiagram::GuideNeutrinoFolderDiagram(const QList<GuideBlock::FolderRow> &rows,
                                                       QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideNeutrinoFolderDiagram"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new RoundedBox(8, StudioColor::StudioPanel, 1.0,
                                RoundedBox::Outline{StudioColor::StudioHairline, 1.0, 1.0}, this);
    card->setObjectName(QStringLiteral("folderDiagramCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(11, 11, 11, 11);
    column->setSpacing(5);
    for (const GuideBlock::FolderRow &row : rows)
        column->addWidget(new GuideFolderRow(row, card));
    outer->addWidget(card);
}

} // namespace orvel
