#pragma once
// What the guide window tests share: a page with one of every row in each
// section, a backdrop render for colour samples, and the wait for a jump.
#include "help/guide_content.h"
#include "help/ui/help_view_support.h"
#include "help/ui/orvel_help_content_view.h"
#include "help/ui/orvel_help_view.h"

#include <QPainter>
#include <QPropertyAnimation>

#include <memory>

namespace orvel::testing {

// The section's own figures after a paragraph, a callout, a step, a run of
// terms and a tool entry with an empty key, so every section is tall.
inline GuideSectionContent sampleGuideContent(GuideSection section)
{
    GuideSectionContent content;
    const auto add = [&](GuideBlock block) { content.blocks.append(std::move(block)); };
    GuideBlock paragraph;
    paragraph.text = QStringLiteral("段落の本文です。") .repeated(12);
    add(paragraph);
    GuideBlock callout;
    callout.kind = GuideBlock::Kind::Callout;
    callout.icon = QStringLiteral("lightbulb.fill");
    callout.tint = StudioColor::SystemYellow;
    callout.text = QStringLiteral("ヒントの本文です。").repeated(6);
    add(callout);
    GuideBlock step;
    step.kind = GuideBlock::Kind::Step;
    step.number = 1;
    step.title = QStringLiteral("手順の題");
    step.text = QStringLiteral("手順の説明です。").repeated(5);
    add(step);
    GuideBlock terms;
    terms.kind = GuideBlock::Kind::Terms;
    terms.spacing = 6;
    terms.terms = {{QStringLiteral("用語"), QStringLiteral("用語の説明です。").repeated(4)},
                   {QStringLiteral("とても長い用語の名前がここに入ります"), QStringLiteral("説明")}};
    add(terms);
    GuideBlock tool;
    tool.kind = GuideBlock::Kind::ToolEntry;
    tool.icon = QStringLiteral("cursorarrow");
    tool.title = QStringLiteral("矢印ツール");
    tool.key = QString();
    tool.text = QStringLiteral("道具の説明です。");
    add(tool);
    const auto result = GuideContent::load(section);
    if (const auto *real = std::get_if<GuideSectionContent>(&result))
        content.blocks += real->blocks;
    return content;
}

inline std::unique_ptr<OrvelHelpView> makeSampleGuide(std::function<void()> onClose = {},
                                                      GuideDemoClock *clock = nullptr)
{
    return std::make_unique<OrvelHelpView>(std::move(onClose), [clock] {
        return new OrvelHelpContentView(sampleGuideContent, clock);
    });
}

// The widget drawn over a flat backdrop, so translucent fills can be told
// apart from what lies behind them.
inline QImage renderOver(QWidget &widget, const QColor &backdrop)
{
    widget.ensurePolished();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor over(QColor top, const QColor &bottom)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

inline bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

inline void finishJump(OrvelHelpView &view)
{
    if (QPropertyAnimation *jump = view.runningJump())
        jump->setCurrentTime(jump->duration());
    QCoreApplication::processEvents();
}

inline void settle(QWidget &view)
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        if (view.layout())
            view.layout()->activate();
    }
}

} // namespace orvel::testing
