/*
 * Lays out one folder as a line of tree corner, symbol, name and note. The highlighted flag picks
 * the two colours up front, and treePrefix() decides from the indent whether a corner label is
 * created at all. The folder's data is read during construction and not kept, so a changed entry
 * needs a new row.
 */
#include "help/ui/guide_folder_row.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_rows.h"

#include <QHBoxLayout>

namespace orvel {

GuideFolderRow::GuideFolderRow(const GuideBlock::FolderRow &row, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("guideFolderRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const StudioColor nameColor = row.highlighted ? StudioColor::StudioAccent : StudioColor::StudioText;
    const StudioColor symbolColor =
        row.highlighted ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary;

    // A top-level folder gets no corner label, not an empty one, which would still add the
    // layout's spacing of 6 before the symbol.
    if (const QString prefix = treePrefix(row.indent); !prefix.isEmpty()) {
        auto *corner = new StudioLabel(prefix, StudioLabel::Text::AsWritten, 12,
                                       StudioColor::StudioTextFaint, this);
        corner->setObjectName(QStringLiteral("folderTreePrefix"));
        corner->setFamilyHint(QFont::Monospace);
        layout->addWidget(corner, 0, Qt::AlignVCenter);
    }
    auto *symbol = new SymbolLabel(row.icon, 12, symbolColor, this);
    symbol->setObjectName(QStringLiteral("folderSymbol"));
    layout->addWidget(symbol, 0, Qt::AlignVCenter);
    auto *name = new StudioLabel(row.name, StudioLabel::Text::LookedUp, 13, nameColor, this);
    name->setObjectName(QStringLiteral("folderName"));
    name->setFamilyHint(QFont::Monospace);
    layout->addWidget(name, 0, Qt::AlignVCenter);
    auto *note =
        GuideRows::wrappingLabel(row.note, 12, StudioColor::StudioTextTertiary, this, "folderNote");
    // The note has the row's one stretch factor, so it wraps in the width the others leave.
    layout->addWidget(note, 1, Qt::AlignVCenter);
}

QString GuideFolderRow::treePrefix(int indent)
{
    // Indents 1 and 3 give the same corner; 0 or less gives an empty string, which the constructor
    // takes as no corner.
    return indent >= 1 ? QStringLiteral("\u3000└") : QString();
}

} // namespace orvel
