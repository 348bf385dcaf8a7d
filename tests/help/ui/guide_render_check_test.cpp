// The guide's render check: the whole page in every interface language, at
// every text size, in the smallest and the usual window. Section content
// added later passes the same check.
#include "guide_view_support.h"

#include "base/translation_table.h"
#include "base/ui/studio_label.h"
#include "help/guide_figures.h"
#include "help/ui/guide_elided_label.h"
#include "help/ui/guide_toc_row.h"
#include "help/ui/guide_toc_view.h"

namespace orvel {
namespace {

struct Finding {
    QString where;
    QString what;
};

// Walks the labels of a guide and returns one text for each problem, so an empty list is a pass.
// The view must already be sized, shown and settled, because widths and heights are read as they
// stand.
QStringList checkGuide(OrvelHelpView &view, AppLanguage::Lang lang)
{
    QStringList problems;
    // Keys the page and the figures declare as shown just as written. They need no table row, and
    // they are also exempt from the check for leftover Japanese.
    QStringList asWritten = view.page()->asWritten() + GuideFigures::asWrittenKeys();
    const TranslationTable &table = TranslationTable::shared();
    // English stands for the whole table here: a key with an English text counts as having a row,
    // whichever language is being checked.
    const auto hasRow = [&](const QString &key) {
        return table.text(key, AppLanguage::Lang::En) != nullptr || asWritten.contains(key);
    };
    for (StudioLabel *label : view.findChildren<StudioLabel *>()) {
        const QString name = label->objectName() + QStringLiteral(" \"") + label->text() +
                             QLatin1Char('"');
        // This comes before the visibility test, so a missing row is reported for a hidden or
        // blank label too.
        if (label->isLookedUp() && !hasRow(label->source()))
            problems << QStringLiteral("no row: ") + name;
        // isVisibleTo() asks about hiding, not scrolling, so labels beyond the scrolled area are
        // still measured.
        if (!label->isVisibleTo(&view) || label->text().trimmed().isEmpty())
            continue;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (label->height() < needed)
                problems << QStringLiteral("cut short (%1 < %2): ").arg(label->height()).arg(needed) +
                                name;
        } else if (auto *elided = qobject_cast<GuideElidedLabel *>(label)) {
            // Shortened with an ellipsis by design when its row is narrow,
            // but never to nothing.
            if (elided->shownText().size() < 4)
                problems << QStringLiteral("elided away: ") + name;
        } else {
            // A label on one line needs its text's advance plus its own side margins.
            const int needed = label->fontMetrics().horizontalAdvance(label->text()) +
                               label->contentsMargins().left() + label->contentsMargins().right();
            // One pixel of slack for rounding: a label that needs 100 passes at 99 and is reported
            // at 98.
            if (label->width() + 1 < needed)
                problems << QStringLiteral("too narrow (%1 < %2): ").arg(label->width()).arg(needed) +
                                name;
        }
        // A translation may quote Japanese; a key shown untranslated may not.
        if (lang != AppLanguage::Lang::Ja && label->isLookedUp() &&
            testing::hasJapanese(label->text()) && label->text() == label->source() &&
            !asWritten.contains(label->source()))
            problems << QStringLiteral("Japanese left: ") + name;
    }
    // The contents rows are checked by the title key of their section, independently of the labels
    // examined above.
    for (GuideTOCRow *row : view.tableOfContents()->rows())
        if (!hasRow(GuideSections::tocTitle(row->section())))
            problems << QStringLiteral("no row: ") + GuideSections::tocTitle(row->section());
    return problems;
}

TEST(GuideRenderCheckTest, EveryLanguageSizeAndWindow)
{
    testing::LookAndLanguage restore;
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En,
                                   AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        AppLanguage::shared().setLanguage(lang);
        for (TextScale::Size size : TextScale::allCases()) {
            TextScale::shared().setSize(size);
            // A new view for each language and size, but the same one for both windows, so the
            // second check also covers a page laid out again after growing from 820 to 1160 wide.
            OrvelHelpView view({});
            for (QSize window : {QSize(820, 540), QSize(1160, 860)}) {
                SCOPED_TRACE(qPrintable(QStringLiteral("%1 %2 %3x%4")
                                            .arg(AppLanguage::rawValue(lang))
                                            .arg(TextScale::rawValue(size))
                                            .arg(window.width())
                                            .arg(window.height())));
                view.resize(window);
                view.show();
                testing::settle(view);
                const QStringList problems = checkGuide(view, lang);
                // Not fatal, so one failing combination doesn't hide the others, and the message
                // lists all its problems, one on a line.
                EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QLatin1Char('\n')));
            }
        }
    }
}

} // namespace
} // namespace orvel
