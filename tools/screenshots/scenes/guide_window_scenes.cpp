// The user guide window: the tools section with its demos at a fixed clock,
// the button-roles diagram, the f0 section, and a page with every shared row,
// also narrowed after it was drawn.
#include "guide_section_shot.h"
#include "help/ui/orvel_help_content_view.h"

using namespace orvel;
using namespace orvel::screenshots;

namespace {

bool shootSection(Shot &shot, GuideSection section, const QString &name,
                  std::function<OrvelHelpContentView *()> makePage = {}, int narrowedWidth = 0)
{
    GuideSectionShot what{section, name,
                          {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0},
                           Look{true, QStringLiteral("en"), 0}, Look{false, QStringLiteral("en"), 0},
                           Look{true, QStringLiteral("ja"), 2}, Look{false, QStringLiteral("en"), 2}}};
    // The demos frozen a third into their loop.
    what.stillDemos = true;
    what.makePage = std::move(makePage);
    what.narrowedWidth = narrowedWidth;
    return shootGuideSection(shot, what);
}

GuideSectionContent sampleRows(GuideSection section)
{
    GuideSectionContent content;
    if (section != GuideSection::Overview)
        return content;
    GuideBlock paragraph;
    paragraph.text = QStringLiteral("画面の上から順に、上帯・再生の帯・トラック画面が並びます。"
                                    "トラックカードをダブルクリックすると、そのトラックのピアノロールが別の窓で開きます。");
    content.blocks.append(paragraph);
    GuideBlock callout;
    callout.kind = GuideBlock::Kind::Callout;
    callout.icon = QStringLiteral("lightbulb.fill");
    callout.tint = StudioColor::SystemYellow;
    callout.text = QStringLiteral("ヒント：f0 を編集したあとは「f0で再合成」で WAV だけを作り直せます。");
    content.blocks.append(callout);
    for (int n = 1; n <= 2; ++n) {
        GuideBlock step;
        step.kind = GuideBlock::Kind::Step;
        step.number = n;
        step.title = n == 1 ? QStringLiteral("フォルダ設定") : QStringLiteral("声を選ぶ");
        step.text = QStringLiteral("設定画面で NEUTRINO のフォルダを選びます。");
        content.blocks.append(step);
    }
    GuideBlock terms;
    terms.kind = GuideBlock::Kind::Terms;
    terms.spacing = 6;
    terms.terms = {{QStringLiteral("テンポ・拍子"), QStringLiteral("道具帯の「♩=120 …」をクリックすると楽曲設定が開きます。")},
                   {QStringLiteral("試聴の音色"), QStringLiteral("再生と鍵盤クリックの音色を選びます。")}};
    content.blocks.append(terms);
    GuideBlock tool;
    tool.kind = GuideBlock::Kind::ToolEntry;
    tool.icon = QStringLiteral("cursorarrow");
    tool.title = QStringLiteral("矢印ツール");
    tool.key = QStringLiteral("A");
    tool.text = QStringLiteral("音符を選択・移動・リサイズします。");
    content.blocks.append(tool);
    return content;
}

} // namespace

ORVEL_SCREENSHOT_SCENE(guide_tools)
{
    return shootSection(shot, GuideSection::Tools, QStringLiteral("guide-tools"));
}

ORVEL_SCREENSHOT_SCENE(guide_diagram)
{
    return shootSection(shot, GuideSection::Diagram, QStringLiteral("guide-diagram"));
}

ORVEL_SCREENSHOT_SCENE(guide_f0)
{
    return shootSection(shot, GuideSection::F0, QStringLiteral("guide-f0"));
}

ORVEL_SCREENSHOT_SCENE(guide_figures)
{
    return shootSection(shot, GuideSection::Files, QStringLiteral("guide-figures"));
}

ORVEL_SCREENSHOT_SCENE(guide_rows)
{
    // Also narrowed to the window's least width: the paragraphs, callouts and
    // steps wrap again.
    return shootSection(shot, GuideSection::Overview, QStringLiteral("guide-rows"),
                        [] { return new OrvelHelpContentView(sampleRows); }, 820);
}
