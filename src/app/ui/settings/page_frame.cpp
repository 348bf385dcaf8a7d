/*
 * Wraps a column in a scroll area that moves only vertically, keeping it centred and at the top.
 * The returned area has no parent, so the caller must place it in a layout or own it.
 */
#include "app/ui/settings/page_frame.h"

#include "app/ui/settings/settings_palette.h"
#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {
namespace {

class PageBackground : public QWidget {
  public:
    using QWidget::QWidget;

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), StudioLook::color(SettingsPalette::kInsetBackground));
    }
};

} // namespace

QScrollArea *pageFrame(QWidget *column, int maxWidth)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the viewport's width; at a fixed size the stretches below would have no
    // spare room to share.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *page = new PageBackground;
    auto *rows = new QVBoxLayout(page);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto *centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    column->setMaximumWidth(maxWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column takes the width up to its maximum; what is left is shared
    // by the two sides, which keeps it centred.
    centred->addStretch(1);
    // With a maximum of 860 in a 1060 wide page, the column stops at 860 and each side gets 100.
    // In a narrower page the huge factor leaves the sides next to nothing.
    centred->addWidget(column, 100000);
    centred->addStretch(1);
    rows->addLayout(centred);
    rows->addStretch(1);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

} // namespace orvel
