// The user guide window: the tools section with its demos at a fixed clock,
// the button-roles diagram, the f0 section, and a page with every shared row,
// also narrowed after it was drawn.
#include "guide_section_shot.h"
#include "help/ui/orvel_help_content_view.h"

using namespace orvel;
using namespace orvel::screenshots;

namespace {

// Photographs pages of the user guide through shootGuideSection, which receives a section, a
// picture name and a list of looks. Scenes that pass no page factory leave makePage empty;
// guide_rows supplies one whose content comes from sampleRows, a page made of one sample of each
// kind of row. A narrowed width of 0 stands for no narrowing.
bool shootSection(Shot &shot, GuideSection section, const QString &name,
                  std::function<OrvelHelpContentView *()> makePage = {}, int narrowedWidth = 0)
{
    // Six looks: Japanese and English in both themes at size 0, then Japanese dark and English
    // light at size 2. The larger text is thus tried once per language and once per theme.
    GuideSectionShot what{section, name,
                          {Look{true, QStringLiteral("ja"), 0}, Look{false, QStringLiteral("ja"), 0},
                           Look{true, QStringLiteral("en"), 0}, Look{false, QStringLiteral("en"), 0},
                           Look{true, QStringLiteral("ja"), 2}, Look{false, QStringLiteral("en"), 2}}};
    // The demos frozen a third into their loop.
    what.stillDemos = true;
    // The factory is a by-value parameter not used again here, so it can be moved.
    what.makePage = std::move(makePage);
    what.narrowedWidth = narrowedWidth;
    return shootGuideSection(shot, what);
}

// Texts of the guide's own sections, so every language shows them as the
// guide does.
GuideSectionContent sampleRows(GuideSection section)
{
    GuideSectionContent content;
    // The content view asks for its sections through this function; every section but Overview
    // comes back empty, so the sample rows stand alone on the page.
    if (section != GuideSection::Overview)
        return content;
    // The kind is left unset, so this row uses GuideBlock's default.
    GuideBlock paragraph;
    paragraph.text = QStringLiteral("f0 か発声のタイミングを編集すると、上帯に「f0で再合成」ボタンが出ます。"
                                    "押すと WAV を作り直します。f0 を編集したときは NEUTRINO を「--skip-f0」付きで"
                                    "動かし、編集した f0 をそのまま使います。タイミングだけを編集したときは、"
                                    "f0 も推定し直します。");
    content.blocks.append(paragraph);
    GuideBlock callout;
    callout.kind = GuideBlock::Kind::Callout;
    callout.icon = QStringLiteral("lightbulb.fill");
    callout.tint = StudioColor::SystemYellow;
    callout.text = QStringLiteral("ピアノロールの窓で、ピッチは「f0編集」、発声の長さは「タイミング編集」で微調整 → "
                                  "上帯の「f0で再合成」で速く作り直せます。");
    content.blocks.append(callout);
    const struct {
        const char *title;
        const char *text;
    } steps[] = {
        {"フォルダ設定", "上帯の歯車（設定）か、メニュー「Orvel」→「設定…」（Ctrl+,）で設定の窓を開き、"
                         "「NEUTRINO フォルダ」欄にインストール先を指定します。"},
        {"声を選ぶ", "エディタ左のトラックの札の「声を選ぶ」から、使いたい歌声モデルを選びます。"},
    };
    // n is the number shown to the reader and starts at 1, while the array starts at 0: step 2
    // reads steps[1]. A third entry in the table would also need this bound raised.
    for (int n = 1; n <= 2; ++n) {
        // A new block in each round, so no field carries over from the step before.
        GuideBlock step;
        step.kind = GuideBlock::Kind::Step;
        step.number = n;
        step.title = QString::fromUtf8(steps[n - 1].title);
        step.text = QString::fromUtf8(steps[n - 1].text);
        content.blocks.append(step);
    }
    GuideBlock terms;
    terms.kind = GuideBlock::Kind::Terms;
    terms.spacing = 6;
    // Both term pairs go into a single block, so the spacing set above belongs to the group and
    // not to separate rows.
    terms.terms = {{QStringLiteral("テンポ・拍子"),
                    QStringLiteral("ピアノロールの窓の道具帯にある「♩=120 …」の表示をクリックすると曲の設定が開き、"
                                   "テンポと拍子を変えられます。「タップ」を曲に合わせて何度か押すと、BPM が自動で"
                                   "入ります。曲の途中でテンポを変えるには、ピアノロールのルーラー（小節番号の帯）を"
                                   "右クリックします。")},
                   {QStringLiteral("試聴の音色"),
                    QStringLiteral("ピアノロールの窓の道具帯の音色メニューで、再生・鍵盤のクリック・鉛筆の音を"
                                   "「ピアノ／コーラス／フルート／オルガン／シンセ」から選べます。確かめるための音で、"
                                   "NEUTRINO が合成する歌声ではありません。最後に選んだ音色が記憶されます。")}};
    content.blocks.append(terms);
    GuideBlock tool;
    tool.kind = GuideBlock::Kind::ToolEntry;
    tool.icon = QStringLiteral("cursorarrow");
    tool.title = QStringLiteral("矢印ツール");
    tool.key = QStringLiteral("A");
    tool.text = QStringLiteral("音符の選択・移動・リサイズに使います。クリックで選択、ドラッグで範囲選択。");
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
    // The figures are taken from the Files section; the picture's name differs from the section's.
    return shootSection(shot, GuideSection::Files, QStringLiteral("guide-figures"));
}

// The scene's section must be Overview, the one for which sampleRows returns rows; with another
// section the shot would aim at empty content.
ORVEL_SCREENSHOT_SCENE(guide_rows)
{
    // Also narrowed to the window's least width: the paragraphs, callouts and
    // steps wrap again.
    return shootSection(shot, GuideSection::Overview, QStringLiteral("guide-rows"),
                        [] { return new OrvelHelpContentView(sampleRows); }, 820);
}
