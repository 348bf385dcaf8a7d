// A page of long wrapped texts is as tall as its texts need at the window's
// width: every text whole, and the footer at the end of what scrolls.
#include "guide_view_support.h"

#include <QScrollArea>
#include <QScrollBar>

namespace orvel {
namespace {

GuideSectionContent longTexts(GuideSection section)
{
    GuideSectionContent content;
    if (section != GuideSection::Files)
        return content;
    for (int i = 0; i < 12; ++i) {
        GuideBlock paragraph;
        paragraph.text = QStringLiteral("段落の本文です。").repeated(30);
        content.blocks.append(paragraph);
        GuideBlock step;
        step.kind = GuideBlock::Kind::Step;
        step.number = i + 1;
        step.title = QStringLiteral("手順の題");
        step.text = QStringLiteral("手順の説明です。").repeated(25);
        content.blocks.append(step);
        GuideBlock terms;
        terms.kind = GuideBlock::Kind::Terms;
        terms.spacing = 6;
        terms.terms = {{QStringLiteral("用語"), QStringLiteral("用語の説明です。").repeated(25)}};
        content.blocks.append(terms);
    }
    return content;
}

TEST(GuidePageLengthTest, LongWrappedTextsAreWholeAndThePageEndsAtTheFooter)
{
    testing::LookAndLanguage restore;
    OrvelHelpView view({}, [] { return new OrvelHelpContentView(longTexts); });
    view.resize(820, 540);
    testing::showActive(view);
    testing::settle(view);
    OrvelHelpContentView *page = view.page();
    EXPECT_LE(page->height(), page->heightForWidth(page->width()) + 1);
    EXPECT_LE(page->height() - page->footer()->geometry().bottom(), 2);
    for (QLabel *label : view.findChildren<QLabel *>()) {
        if (label->wordWrap() && label->isVisibleTo(&view) && !label->text().isEmpty()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << qPrintable(label->objectName());
        }
    }
    // Scrolled to the end, the footer is in view.
    QScrollBar *bar = view.pageScroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QWidget *viewport = view.pageScroll()->viewport();
    EXPECT_LE(page->footer()->mapTo(viewport, QPoint(0, 0)).y(), viewport->height());
}

} // namespace
} // namespace orvel
