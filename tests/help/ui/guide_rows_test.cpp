/*
 * Measures the rows and figures of a guide page once they are laid out: font and symbol sizes, box
 * geometry, wrapped heights, pixel colours in both themes, and when the demo clock runs. Some
 * tests build the whole sample guide and find widgets in it by object name, while others build a
 * single row or figure. Geometry is read only after the widget has been sized or shown and its
 * events have been processed. Language, text size and appearance are shared state, so every test
 * uses the fixture that holds a LookAndLanguage.
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_demo_clock.h"
#include "help/ui/guide_demo_tile.h"
#include "help/ui/guide_figure_views.h"
#include "help/ui/guide_rows.h"
#include "help/ui/guide_tool_demos.h"
#include "help/ui/guide_workflow_figure.h"
#include "help/ui/orvel_intro_view.h"
#include "help/ui/spaced_text_label.h"

#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace orvel {
namespace {

using testing::near;
using testing::over;
using testing::renderOver;
using testing::settle;

class GuideRowsTest : public ::testing::Test {
  protected:
    testing::LookAndLanguage restore;
};

// Finds a descendant by object name and type. A miss is recorded under the name but doesn't stop
// the test, and null is returned, so a caller that needs to stop there has to assert on the result
// itself.
template <typename T = QLabel>
T *child(QWidget *root, const char *name)
{
    T *found = root->findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// pixelSize() is -1 for a font set in points, so this works only for labels whose font is set in
// pixels.
double points(QWidget *label)
{
    return label->font().pixelSize();
}

// The width in device-independent units, so the expected numbers hold on a high-density screen as
// well, where the pixmap has more pixels.
double symbolPoints(QLabel *symbol)
{
    return symbol->pixmap().deviceIndependentSize().width();
}

TEST_F(GuideRowsTest, SizesAtTheExtraLargeTextSize)
{
    TextScale::shared().setSize(TextScale::Size::XLarge);
    auto view = testing::makeSampleGuide();
    view->resize(1160, 860);
    testing::showActive(*view);
    settle(*view);
    QWidget *page = view->page();

    auto *icon = child(page, "headerIcon");
    EXPECT_EQ(symbolPoints(icon), 26);
    EXPECT_GE(icon->width(), 34);
    EXPECT_EQ(points(child(page, "headerTitle")), 27);
    EXPECT_EQ(points(child(page, "guideParagraph")), 18);
    EXPECT_EQ(points(child(page, "calloutText")), 17);
    EXPECT_EQ(symbolPoints(child(page, "calloutIcon")), 18);
    EXPECT_EQ(child(page, "termText")->width(), 177);
    // Looked up as a plain QWidget, because a lookup for QLabel finds only labels and classes
    // derived from it.
    auto *badge = child<QWidget>(page, "stepBadge");
    // The badge test further down relies on this box: it takes the badge to be a circle of radius
    // 10 around (10, 10) at every text size.
    EXPECT_EQ(badge->size(), QSize(20, 20));
    EXPECT_EQ(badge->font().pixelSize(), 17);
    EXPECT_EQ(points(child(page, "stepTitle")), 18);
    EXPECT_EQ(child<QWidget>(page, "f0SketchArea")->height(), 76);
    EXPECT_EQ(points(child(page, "diagramHeader")), 16);
    EXPECT_EQ(points(child(page, "diagramLabel")), 17);
    EXPECT_EQ(points(child(page, "diagramGlyph")), 12);
    EXPECT_EQ(points(child(page, "diagramNote")), 16);
    EXPECT_EQ(symbolPoints(child(page, "diagramSymbol")), 16);
    EXPECT_EQ(child<QWidget>(page, "diagramIconTile")->size(), QSize(26, 20));
    EXPECT_EQ(child<QWidget>(page, "flowStage")->width(), 83);
    EXPECT_GE(child<QWidget>(page, "flowStage")->height(), 57);
    EXPECT_EQ(points(child(page, "flowOption")), 10);

    // A key cap shows even for an empty key.
    auto *cap = child<QWidget>(page, "keyCap");
    EXPECT_TRUE(cap->isVisible());
    EXPECT_GT(cap->width(), 10);
    EXPECT_GT(cap->height(), 10);

    // The animation area keeps 110 points under a long caption, which wraps.
    auto *tiles = child<GuideToolDemos>(page, "guideToolDemos");
    for (GuideDemoTile *tile : tiles->tiles()) {
        EXPECT_EQ(tile->area()->height(), 110);
        auto *caption = tile->findChild<QLabel *>(QStringLiteral("demoCaption"));
        EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
        EXPECT_EQ(points(tile->findChild<QLabel *>(QStringLiteral("demoTitle"))), 17);
    }
}

TEST_F(GuideRowsTest, DemoGridColumnsFollowTheWidth)
{
    GuideToolDemos demos;
    demos.show();
    // The step from one column to two lies exactly at 514: less the gap of 14 checked below, that
    // leaves 500 for two columns, and one less drops to a single column.
    for (auto [width, columns] : {std::pair{514, 2}, std::pair{513, 1}, std::pair{800, 3}}) {
        demos.resize(width, demos.heightForWidth(width));
        QCoreApplication::processEvents();
        EXPECT_EQ(demos.columns(), columns) << width;
        const QList<GuideDemoTile *> tiles = demos.tiles();
        // This index is the first tile of the second row, which must line up with the first tile:
        // tile 2 for two columns, tile 3 for three, tile 1 for one. The widths above give at most
        // three columns, so the comparison is with tile 0 here.
        EXPECT_EQ(tiles[columns % 5]->x(), columns >= 5 ? 0 : tiles[0]->x());
        // Only tiles side by side have a gap to measure. With a tile over pixels 0 to 249 and the
        // next at 264, the gap is 264 - 249 - 1 = 14.
        if (columns > 1) {
            EXPECT_EQ(tiles[1]->x() - tiles[0]->geometry().right() - 1, 14);
        }
        EXPECT_LE(tiles[4]->geometry().bottom(), demos.heightForWidth(width));
    }
}

TEST_F(GuideRowsTest, FigureCountsAndColoursInBothThemes)
{
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        StudioLook::setAppearance(appearance);
        // A loud magenta, so that a place where a figure paints nothing is easy to tell from one
        // painted in a theme colour.
        const QColor backdrop(255, 0, 255);

        GuideWorkflowFigure workflow;
        workflow.resize(800, workflow.heightForWidth(800));
        workflow.show();
        settle(workflow);
        EXPECT_EQ(workflow.tiles().size(), 6);
        EXPECT_EQ(workflow.connectors().size(), 5);
        for (auto *chevron : workflow.connectors())
            EXPECT_TRUE(chevron->isVisible());
        const QImage strip = renderOver(workflow, backdrop);
        EXPECT_TRUE(near(strip.pixelColor(6, workflow.height() - 6),
                         StudioLook::color(StudioColor::StudioPanel)));
        QWidget *tile = workflow.tiles()[0];
        EXPECT_TRUE(near(strip.pixelColor(tile->x() + 4, tile->y() + 4),
                         StudioLook::color(StudioColor::StudioRaised)));
        // The samples above compare with the palette itself and would follow it if it changed.
        // These fixed values pin the panel colour of each theme.
        EXPECT_TRUE(near(StudioLook::color(StudioColor::StudioPanel),
                         appearance == Appearance::Dark ? QColor(0x2B2B34) : QColor(0xECECF0)));

        std::unique_ptr<QWidget> flow(GuideFigureViews::neutrinoFlow());
        EXPECT_EQ(flow->findChildren<QWidget *>(QStringLiteral("flowStage")).size(), 5);
        EXPECT_EQ(flow->findChildren<SymbolLabel *>(QStringLiteral("flowArrow")).size(), 4);
        // heightForWidth() is -1 for a widget whose height doesn't depend on its width, so a plain
        // height is used in that case. The diagram below is sized the same way.
        flow->resize(700, flow->heightForWidth(700) > 0 ? flow->heightForWidth(700) : 200);
        flow->show();
        settle(*flow);
        const auto stages = flow->findChildren<QWidget *>(QStringLiteral("flowStage"));
        // Positions are mapped to the figure before they are compared, since y() alone is relative
        // to each stage's own parent. Equal values mean the five stages stand in one row.
        for (QWidget *stage : stages)
            EXPECT_EQ(stage->mapTo(flow.get(), QPoint()).y(), stages[0]->mapTo(flow.get(), QPoint()).y());

        std::unique_ptr<QWidget> table(GuideFigureViews::fileTypeTable());
        table->resize(700, table->sizeHint().height());
        table->show();
        settle(*table);
        const QImage rows = renderOver(*table, backdrop);
        const auto tableRows = table->findChildren<QWidget *>(QStringLiteral("fileTypeRow"));
        ASSERT_EQ(tableRows.size(), 10);
        // The stripe as it should look on the backdrop: the background colour at 40 percent of its
        // own alpha, blended over the magenta.
        const QColor tint =
            over([] {
                QColor c = StudioLook::color(StudioColor::StudioBackground);
                c.setAlphaF(c.alphaF() * 0.4f);
                return c;
            }(),
                 backdrop);
        // Row 0 of the table is the header, so i counts the nine rows under it. For i = 0, table
        // row 1, the backdrop shows through; for i = 1, table row 2, the tint is expected.
        for (int i = 0; i < 9; ++i) {
            QWidget *row = tableRows[i + 1];
            // Sampled 4 pixels in from the right end, at mid height. row->x() and row->y() are
            // relative to the row's parent, so they fit the picture only while the rows are direct
            // children of the table.
            const QColor seen = rows.pixelColor(row->x() + row->width() - 4, row->y() + row->height() / 2);
            EXPECT_TRUE(near(seen, i % 2 == 1 ? tint : backdrop)) << i;
        }
        EXPECT_TRUE(near(rows.pixelColor(tableRows[0]->width() - 4, tableRows[0]->height() / 2),
                         StudioLook::color(StudioColor::StudioRaised)));

        std::unique_ptr<QWidget> diagram(GuideFigureViews::buttonRolesDiagram());
        diagram->resize(900, diagram->heightForWidth(900) > 0 ? diagram->heightForWidth(900) : 500);
        diagram->show();
        settle(*diagram);
        const auto glyphs = diagram->findChildren<QWidget *>(QStringLiteral("diagramGlyphTile"));
        ASSERT_EQ(glyphs.size(), 1);
        const QImage picture = renderOver(*diagram, backdrop);
        // Two pixels below the tile's top edge, to hit its fill and not the glyph drawn in it. The
        // same dark value is expected in both themes, unlike the panel colour above.
        const QPoint inGlyph = glyphs[0]->mapTo(diagram.get(), QPoint(glyphs[0]->width() / 2, 2));
        EXPECT_TRUE(near(picture.pixelColor(inGlyph), QColor(0x131318)));
        EXPECT_EQ(diagram->findChildren<QWidget *>(QStringLiteral("guideDiagramRow")).size(), 27);
    }
}

TEST_F(GuideRowsTest, WrappedTextsAreAsTallAsTheirLinesAndNoTaller)
{
    // A label held to a height worked out for some other width shows a
    // blank band and pushes its neighbours apart.
    const QStringList names = {QStringLiteral("headerTitle"),  QStringLiteral("guideParagraph"),
                               QStringLiteral("calloutText"),  QStringLiteral("stepTitle"),
                               QStringLiteral("stepDetail"),   QStringLiteral("termText"),
                               QStringLiteral("termDescription"), QStringLiteral("toolDetail")};
    for (TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::XLarge})
        for (QSize window : {QSize(820, 540), QSize(1160, 860)}) {
            SCOPED_TRACE(::testing::Message() << int(size) << " " << window.width());
            TextScale::shared().setSize(size);
            auto view = testing::makeSampleGuide();
            view->resize(window);
            view->show();
            settle(*view);
            QWidget *overview = view->page()->block(GuideSection::Overview);
            ASSERT_TRUE(overview);
            int checked = 0;
            for (StudioLabel *label : overview->findChildren<StudioLabel *>()) {
                if (!names.contains(label->objectName()))
                    continue;
                ++checked;
                // Equality, where other tests here accept any height that is at least enough,
                // because a label that is too tall is a failure as well.
                EXPECT_EQ(label->height(), label->heightForWidth(label->width()))
                    << qPrintable(label->objectName());
            }
            // Without this count the loop would pass with nothing measured, for instance after the
            // object names had changed.
            EXPECT_GE(checked, names.size());
        }
}

TEST_F(GuideRowsTest, ParagraphsAndIntroductionCardTextsKeepTheirExtraLineSpacing)
{
    // A guide paragraph has 3 points between its lines, a card text of the
    // introduction 2, from the same label; the space stays at every text size.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    std::unique_ptr<QWidget> paragraph(GuideRows::paragraph(QStringLiteral(
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん"
        "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん")));
    OrvelIntroView intro({});
    const auto cardTexts = intro.findChildren<QLabel *>(QStringLiteral("featureText"));
    ASSERT_EQ(cardTexts.size(), 4);
    const struct {
        const char *name;
        QWidget *label;
        double spacing;
    } cases[] = {{"paragraph", paragraph.get(), 3}, {"card text", cardTexts[0], 2}};
    for (TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
        // The labels were built before this call, so the checks below also show that existing
        // labels follow a change of text size.
        TextScale::shared().setSize(size);
        for (const auto &c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << " " << int(size));
            auto *label = qobject_cast<SpacedTextLabel *>(c.label);
            ASSERT_TRUE(label);
            EXPECT_EQ(label->lineSpacing(), c.spacing);
            // So wide that the whole text fits on one line, which makes this the height of a
            // single line with no extra spacing in it.
            const int oneLine = label->heightForWidth(100000);
            ASSERT_EQ(label->lineCount(100000), 1);
            const int width = 200;
            const int lines = label->lineCount(width);
            ASSERT_GE(lines, 3);
            // Extra space goes between lines and not after the last: three lines with a spacing of
            // 3 need three line heights plus 2 * 3 = 6. The tolerance covers rounding to whole
            // pixels.
            EXPECT_NEAR(label->heightForWidth(width), lines * oneLine + (lines - 1) * c.spacing, 1.0);
        }
    }

    // Heights found before follow a change of text, font or margins.
    auto *label = qobject_cast<SpacedTextLabel *>(paragraph.get());
    ASSERT_TRUE(label);
    const int lines = label->lineCount(200);
    const int height = label->heightForWidth(200);
    label->setText(label->text() + label->text());
    EXPECT_GT(label->lineCount(200), lines);
    EXPECT_GT(label->heightForWidth(200), height);
    // The first half of the doubled text is the original text again, so the earlier height has to
    // come back exactly.
    label->setText(label->text().left(label->text().size() / 2));
    EXPECT_EQ(label->heightForWidth(200), height);
    QFont larger = label->font();
    // A font carries its size either in pixels or in points, and pixelSize() is -1 in the second
    // case, so whichever unit is in use gets doubled.
    if (larger.pixelSize() > 0)
        larger.setPixelSize(larger.pixelSize() * 2);
    else
        larger.setPointSizeF(larger.pointSizeF() * 2);
    label->setFont(larger);
    EXPECT_GT(label->heightForWidth(200), height);
    label->setFont(QFont());
    // Only the top margin changes, so the text still has the full 200 to wrap in and keeps its
    // line count. The two heights must then differ by exactly the 10 of the margin.
    label->setContentsMargins(0, 10, 0, 0);
    const int withMargin = label->heightForWidth(200);
    label->setContentsMargins(0, 0, 0, 0);
    EXPECT_EQ(label->heightForWidth(200) + 10, withMargin);
}

TEST_F(GuideRowsTest, MarksSitOnTheFirstLineOfTheirTexts)
{
    const std::pair<const char *, const char *> pairs[] = {
        {"calloutIcon", "calloutText"}, {"stepBadge", "stepTitle"}, {"toolIcon", "toolName"}};
    for (TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
        SCOPED_TRACE(::testing::Message() << int(size));
        TextScale::shared().setSize(size);
        auto view = testing::makeSampleGuide();
        view->resize(1160, 860);
        view->show();
        settle(*view);
        QWidget *overview = view->page()->block(GuideSection::Overview);
        for (const auto &[markName, textName] : pairs) {
            auto *mark = child<QWidget>(overview, markName);
            auto *text = child<QLabel>(overview, textName);
            // child() records a miss but goes on, so the test has to stop here before the pointers
            // are used.
            ASSERT_TRUE(mark && text);
            const double markMiddle = mark->mapTo(overview, QPointF(0, mark->height() / 2.0)).y();
            // Half a font height below the top of the label is the middle of its first line,
            // however many lines follow. The mapping uses QPointF so that half pixels aren't lost
            // before the comparison.
            const double lineMiddle =
                text->mapTo(overview, QPointF(0, text->fontMetrics().height() / 2.0)).y();
            EXPECT_NEAR(markMiddle, lineMiddle, 1.0) << markName;
        }
    }
}

TEST_F(GuideRowsTest, AStepDigitStaysInsideItsBadge)
{
    // The Japanese face gives a line far taller than its digits: centring
    // the line put a large digit low, cut by the badge's edge.
    const QFont application = QApplication::font();
    for (const QString &family : {QString(), QStringLiteral("Noto Sans CJK JP")})
    for (TextScale::Size size : TextScale::allCases()) {
        SCOPED_TRACE(::testing::Message() << qPrintable(family) << " " << int(size));
        if (!family.isEmpty())
            QApplication::setFont(QFont(family));
        TextScale::shared().setSize(size);
        std::unique_ptr<QWidget> step(GuideRows::numberedStep(1, QStringLiteral("フォルダ設定"),
                                                              QStringLiteral("設定画面で選びます。")));
        step->resize(400, step->heightForWidth(400));
        step->show();
        settle(*step);
        auto *badge = child<QWidget>(step.get(), "stepBadge");
        const QImage picture = badge->grab().toImage();
        // The rows the digit's ink covers: clear of the badge's edges and
        // as far from the top as from the bottom, so none of it is cut.
        const qreal dpr = picture.devicePixelRatio();
        // Starting values that any ink pixel replaces. If none is found, bottom stays below top
        // and the assertion after the loops fails instead of comparing meaningless rows.
        int top = picture.height(), bottom = -1;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // The centre of the pixel in logical units, measured from the middle of the badge.
                // At a device pixel ratio of 2, x = 0 gives 0.25 - 10 = -9.75; a corner then has a
                // squared distance of about 190, over 100, and is skipped.
                const double dx = (x + 0.5) / dpr - 10, dy = (y + 0.5) / dpr - 10;
                if (dx * dx + dy * dy > 100) // the page around the circle
                    continue;
                const QColor c = picture.pixelColor(x, y);
                // Ink is taken to be anything close to white, with all three channels above 200,
                // so this relies on a light digit on a darker badge.
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        ASSERT_GE(bottom, top);
        EXPECT_LT(bottom, picture.height() - 1);
        // Compares the free rows above the ink with those below. In a picture 20 rows high with
        // ink from 5 to 14 both are 5, a difference of 0; up to 2 rows are accepted.
        EXPECT_LE(std::abs(top - (picture.height() - 1 - bottom)), 2) << top << " " << bottom;
        QApplication::setFont(application);
    }
}

TEST_F(GuideRowsTest, ChipTextsWrapRatherThanRunOutOfTheirChips)
{
    struct Case {
        AppLanguage::Lang lang;
        TextScale::Size size;
    };
    for (const Case &c : {Case{AppLanguage::Lang::Ja, TextScale::Size::XLarge},
                          Case{AppLanguage::Lang::En, TextScale::Size::Standard},
                          Case{AppLanguage::Lang::En, TextScale::Size::XLarge}}) {
        SCOPED_TRACE(::testing::Message() << int(c.lang) << " " << int(c.size));
        AppLanguage::shared().setLanguage(c.lang);
        TextScale::shared().setSize(c.size);
        std::unique_ptr<QWidget> examples(GuideFigureViews::cleanupExamples());
        examples->resize(600, examples->heightForWidth(600));
        examples->show();
        settle(*examples);
        int texts = 0;
        for (QLabel *text : examples->findChildren<QLabel *>()) {
            // Only the texts before and after cleanup sit in chips, so the other labels of the
            // figure are passed over.
            if (text->objectName() != QLatin1String("cleanupBefore") &&
                text->objectName() != QLatin1String("cleanupAfter"))
                continue;
            ++texts;
            const QFontMetrics metrics(text->font());
            // The added 1 forgives a label one pixel short of full lines: at a line spacing of 20,
            // a height of 39 counts as two lines instead of one.
            const int lines = (text->height() + 1) / metrics.lineSpacing();
            // "(removed)" is wider than its chip at the largest size: it
            // takes two lines instead of losing its ends.
            if (metrics.horizontalAdvance(text->text()) > text->contentsRect().width()) {
                EXPECT_GE(lines, 2) << qPrintable(text->text());
            }
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << qPrintable(text->text());
            // The chip keeps its width.
            EXPECT_EQ(text->parentWidget()->width(), 74);
        }
        // Guards the loop: if the object names no longer matched, none of the checks above would
        // run and the test would pass empty.
        EXPECT_EQ(texts, 12);
    }
}

TEST_F(GuideRowsTest, FlowStagesHoldEveryLineOfTheirNames)
{
    struct Case {
        AppLanguage::Lang lang;
        TextScale::Size size;
    };
    for (const Case &c : {Case{AppLanguage::Lang::Ja, TextScale::Size::Standard},
                          Case{AppLanguage::Lang::En, TextScale::Size::Standard},
                          Case{AppLanguage::Lang::En, TextScale::Size::XLarge},
                          Case{AppLanguage::Lang::Ko, TextScale::Size::XLarge}}) {
        SCOPED_TRACE(::testing::Message() << int(c.lang) << " " << int(c.size));
        AppLanguage::shared().setLanguage(c.lang);
        TextScale::shared().setSize(c.size);
        std::unique_ptr<QWidget> flow(GuideFigureViews::neutrinoFlow());
        flow->resize(900, flow->heightForWidth(900) > 0 ? flow->heightForWidth(900) : 200);
        flow->show();
        settle(*flow);
        // The standard stage width is 64 scaled by the text size and rounded. It is a lower limit,
        // not a fixed width, because a stage may be wider to hold a long name.
        const int standard = int(std::lround(TextScale::shared().fontSize(64)));
        for (QWidget *stage : flow->findChildren<QWidget *>(QStringLiteral("flowStage"))) {
            auto *name = stage->findChild<QLabel *>(QStringLiteral("flowStageName"));
            ASSERT_NE(name, nullptr);
            EXPECT_GE(stage->width(), standard);
            // The name is split at its own line breaks and each line must fit by itself, since
            // horizontalAdvance() measures a string as one run.
            for (const QString &line : name->text().split(QLatin1Char('\n')))
                EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->contentsRect().width())
                    << qPrintable(line);
        }
    }
    // The boxes follow a change of language on a figure already shown.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    TextScale::shared().setSize(TextScale::Size::XLarge);
    std::unique_ptr<QWidget> flow(GuideFigureViews::neutrinoFlow());
    flow->show();
    // The language changes after the figure has been shown, and the test doesn't resize it, so the
    // stages have to make room for the new names themselves.
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    settle(*flow);
    for (QWidget *stage : flow->findChildren<QWidget *>(QStringLiteral("flowStage"))) {
        auto *name = stage->findChild<QLabel *>(QStringLiteral("flowStageName"));
        for (const QString &line : name->text().split(QLatin1Char('\n')))
            EXPECT_LE(name->fontMetrics().horizontalAdvance(line), name->contentsRect().width())
                << qPrintable(line);
    }
}

TEST_F(GuideRowsTest, TheSketchLegendStandsAtTheLeadingEdge)
{
    for (TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
        TextScale::shared().setSize(size);
        std::unique_ptr<QWidget> sketch(GuideFigureViews::f0Sketch());
        sketch->resize(900, sketch->heightForWidth(900));
        sketch->show();
        settle(*sketch);
        const QList<QLabel *> symbols =
            sketch->findChildren<QLabel *>(QStringLiteral("f0SketchLegendSymbol"));
        const QList<QLabel *> texts = sketch->findChildren<QLabel *>(QStringLiteral("f0SketchLegend"));
        ASSERT_EQ(symbols.size(), 2);
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(symbols[0]->x(), 0);
        // right() + 1 is the first pixel after the first text, and the second symbol stands 18
        // further on: a text ending at pixel 99 puts it at 118.
        EXPECT_EQ(symbols[1]->x(), texts[0]->geometry().right() + 1 + 18);
        for (int i = 0; i < 2; ++i) {
            // Each symbol on the middle of its text's first line.
            const double lineMiddle = texts[i]->y() + texts[i]->fontMetrics().height() / 2.0;
            // QRect::center() rounds down to a whole pixel, and the added 0.5 moves to that
            // pixel's middle. A symbol 21 high at y = 0 gives 10.5, its exact middle; one 20 high
            // gives 9.5, half a pixel short and within the tolerance.
            EXPECT_NEAR(symbols[i]->geometry().center().y() + 0.5, lineMiddle, 1.0);
        }
    }
}

TEST_F(GuideRowsTest, TheClockRunsOnlyWhileATileIsOnScreen)
{
    // Declared before the view, which is handed its address, so that it is destroyed after the
    // view.
    GuideDemoClock clock;
    // A fixed time keeps the phase from moving between two reads, which lets the tiles be compared
    // for exact equality.
    clock.setNowSource([] { return QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1), Qt::UTC); });
    auto view = testing::makeSampleGuide({}, &clock);
    view->resize(1160, 860);
    testing::showActive(*view);
    settle(*view);
    auto *demos = view->page()->findChild<GuideToolDemos *>();
    ASSERT_TRUE(demos);
    // Two tiles read one clock: the same phase.
    EXPECT_EQ(demos->tiles()[0]->phase(), demos->tiles()[3]->phase());
    EXPECT_EQ(demos->tiles()[0]->phase(),
              GuideDemoFrames::phase(GuideDemoFrames::referenceSeconds(
                  QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1), Qt::UTC))));

    // The tools section in view: the clock runs.
    view->jump(GuideSection::Tools);
    testing::finishJump(*view);
    // The clock is woken by hand for this first check only. After the later jump back to this
    // section it has to start without that call.
    clock.wake();
    EXPECT_TRUE(clock.isRunning());

    // Scrolled far away (the f0 brush demo too): it stops at the next tick.
    view->jump(GuideSection::Rights);
    testing::finishJump(*view);
    // The clock notices at a tick that no tile is in view, so it may still run right after the
    // jump. The wait keeps events going and ends as soon as the clock stops, with 30 seconds as
    // the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clock.isRunning(); }, 30'000));

    // Back in view it starts again; a hidden window stops it.
    view->jump(GuideSection::Tools);
    testing::finishJump(*view);
    // Lets events still pending after the jump be handled before the clock is asked, as nothing
    // waits for it here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(clock.isRunning());
    // The tools section is still scrolled into view, so hiding the window is the only thing that
    // can stop the clock this time.
    view->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clock.isRunning(); }, 30'000));
}

} // namespace
} // namespace orvel
