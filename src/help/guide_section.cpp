/*
 * Answers queries about a guide section from one static table of twenty rows. A section's numeric
 * enum value is its row index, so the rows must stand in the enum's order; entry() relies on this,
 * and the accessors for a single section go through it. allCases() and fromRawValue() instead walk
 * the rows and read the section stored in them. Nothing changes after the table is built, so calls
 * may come in any order.
 */
#include "help/guide_section.h"

#include <array>

namespace orvel {

namespace {

// Holds plain C strings that become QStrings on each call; the raw values and icon names are
// ASCII, while the titles are UTF-8.
struct Entry {
    GuideSection section;
    const char *raw;
    const char *tocTitle;
    const char *tocIcon;
    const char *headerTitle;
    const char *headerIcon;
    StudioColor tint;
    double spacing;
};

constexpr StudioColor kAccent = StudioColor::StudioAccent;

// The array length is fixed at 20. A new section needs a larger count and a row at its enum
// position; too few rows would still compile and leave null strings at the end.
const std::array<Entry, 20> &entries()
{
    static const std::array<Entry, 20> table = {{
        {GuideSection::Overview, "overview", "Orvel とは", "sparkles", "Orvel とは", "sparkles",
         StudioColor::SystemPurple, 10},
        {GuideSection::Diagram, "diagram", "各部名称（図解）", "pianokeys",
         "各部名称（トラック画面とピアノロール）", "pianokey", kAccent, 8},
        {GuideSection::Workflow, "workflow", "基本ワークフロー", "arrow.right.circle.fill",
         "基本ワークフロー", "arrow.right.circle.fill", StudioColor::SystemGreen, 12},
        {GuideSection::Tools, "tools", "ツール一覧", "wrench.and.screwdriver", "ツール一覧",
         "slider.horizontal.3", kAccent, 12},
        {GuideSection::Lyrics, "lyrics", "歌詞の入力", "textformat.abc", "歌詞の入力",
         "textformat.abc", kAccent, 10},
        {GuideSection::Synthesis, "synthesis", "NEUTRINO 合成", "waveform.badge.mic",
         "NEUTRINO 合成", "waveform.badge.mic", kAccent, 10},
        {GuideSection::F0, "f0", "f0（ピッチ）編集", "waveform.path", "f0（ピッチカーブ）編集",
         "waveform.path", kAccent, 10},
        {GuideSection::Files, "files", "ファイル操作・取込", "doc.badge.plus", "ファイル操作",
         "doc.badge.plus", kAccent, 10},
        {GuideSection::Cleanup, "cleanup", "歌詞と音符を自動で直す", "sparkle.magnifyingglass",
         "歌詞と音符を自動で直す", "sparkle.magnifyingglass", kAccent, 10},
        {GuideSection::Settings, "settings", "設定画面", "folder.badge.gear",
         "設定（NEUTRINO 設定）画面", "folder.badge.gear", kAccent, 10},
        {GuideSection::Character, "character", "トラックと声・ミキサー", "person.crop.circle",
         "トラックと声・ミキサー", "person.crop.circle", kAccent, 10},
        {GuideSection::Parameters, "parameters", "パラメータ", "slider.horizontal.3",
         "パラメータ（合成パラメータ）画面", "slider.horizontal.3", kAccent, 10},
        {GuideSection::SynthScreen, "synthScreen", "ミックスダウンと合成の記録", "waveform",
         "ミックスダウンと合成の記録", "waveform", kAccent, 10},
        {GuideSection::Issues, "issues", "問題一覧", "checklist", "問題一覧ウィンドウ",
         "checklist", kAccent, 10},
        {GuideSection::MenuBar, "menuBar", "メニューバー", "menubar.rectangle",
         "メニューバー（ウインドウ上部）", "menubar.rectangle", kAccent, 10},
        {GuideSection::Shortcuts, "shortcuts", "ショートカット", "keyboard",
         "キーボードショートカット", "keyboard", kAccent, 10},
        {GuideSection::Glossary, "glossary", "用語集", "character.book.closed", "用語集",
         "character.book.closed", StudioColor::SystemTeal, 10},
        {GuideSection::Faq, "faq", "困ったとき（FAQ）", "questionmark.circle",
         "困ったとき（FAQ）", "questionmark.circle", StudioColor::SystemOrange, 10},
        {GuideSection::Specs, "specs", "動作環境", "desktopcomputer", "動作環境・推奨スペック",
         "desktopcomputer", kAccent, 10},
        {GuideSection::Rights, "rights", "権利・お問い合わせ", "checkmark.seal",
         "権利・お問い合わせ", "checkmark.seal", StudioColor::SystemGreen, 10},
    }};
    return table;
}

// The section must be one of the enumerators, as the index is not checked. Tools, for example, has
// the value 3 and reads the fourth row.
const Entry &entry(GuideSection section)
{
    return entries()[static_cast<std::size_t>(section)];
}

} // namespace

namespace GuideSections {

QList<GuideSection> allCases()
{
    QList<GuideSection> cases;
    for (const Entry &e : entries())
        cases.append(e.section);
    return cases;
}

QString rawValue(GuideSection section)
{
    return QString::fromLatin1(entry(section).raw);
}

// Compares row by row without folding case: "f0" gives F0, while "F0" matches no row and ends at
// nullopt.
std::optional<GuideSection> fromRawValue(const QString &raw)
{
    for (const Entry &e : entries())
        if (raw == QLatin1String(e.raw))
            return e.section;
    return std::nullopt;
}

QString tocTitle(GuideSection section)
{
    return QString::fromUtf8(entry(section).tocTitle);
}

QString tocIcon(GuideSection section)
{
    return QString::fromLatin1(entry(section).tocIcon);
}

QString headerTitle(GuideSection section)
{
    return QString::fromUtf8(entry(section).headerTitle);
}

QString headerIcon(GuideSection section)
{
    return QString::fromLatin1(entry(section).headerIcon);
}

StudioColor headerTint(GuideSection section)
{
    return entry(section).tint;
}

// Diagram gives 8, Workflow and Tools give 12, and the other sections 10.
double blockSpacing(GuideSection section)
{
    return entry(section).spacing;
}

} // namespace GuideSections

} // namespace orvel
