/*
 * Checks the guide's picture of an issue list: the texts, positions, shortening and colours of
 * GuideIssuesPreview and its rows. Some tests show the samples the guide's own issues section
 * holds; others build rows with overlong text to force shortening. Each view goes through show(),
 * which lays it out in a host of a given width, so all measurements are taken after layout.
 * Colours are read from a rendered image of the preview.
 */
#include "guide_view_support.h"

#include "base/ui/studio_label.h"
#include "base/ui/symbol_label.h"
#include "help/ui/guide_elided_label.h"
#include "help/ui/guide_issue_preview_row.h"
#include "help/ui/guide_issues_preview.h"
#include "help/ui/rounded_box.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <cmath>

namespace orvel {
namespace {

using testing::near;
using testing::settle;

// Returns the samples of the first IssuesPreview block. If the section did not load, std::get
// throws and the test fails there; if the block is missing, a failure is recorded and the list is
// empty.
QList<GuideBlock::IssueSample> sectionSamples()
{
    const auto result = GuideContent::load(GuideSection::Issues);
    for (const GuideBlock &block : std::get<GuideSectionContent>(result).blocks)
        if (block.kind == GuideBlock::Kind::IssuesPreview)
            return block.issueSamples;
    ADD_FAILURE() << "no picture in the issues section";
    return {};
}

// Whether any pixel of `area` in `image` is within a few steps of `colour`.
bool anyPixelNear(const QImage &image, const QRect &area, const QColor &colour)
{
    // QRect's bottom() and right() are inclusive, hence <=. An empty area has bottom() or right()
    // before its start, so nothing is visited and the result is false.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixelColor(x, y), colour, 6))
                return true;
    return false;
}

class GuideIssuesPreviewTest : public ::testing::Test {
  protected:
    // Puts the view alone in a new host of the given width, which takes ownership of it, and
    // returns it laid out. Calling it again destroys the previous host with its view, so pointers
    // from an earlier call must not be used afterwards.
    template <typename View>
    View *show(View *view, int width)
    {
        m_host = std::make_unique<QWidget>();
        auto *column = new QVBoxLayout(m_host.get());
        // Without margins the view gets exactly the width the test asked for.
        column->setContentsMargins(0, 0, 0, 0);
        view->setParent(m_host.get());
        column->addWidget(view);
        // The stretch takes the spare height; otherwise the view could be pulled towards the
        // host's 400 pixels and row heights would mean nothing.
        column->addStretch(1);
        m_host->resize(width, 400);
        m_host->show();
        settle(*m_host);
        return view;
    }

    testing::LookAndLanguage restore;
    // Declared after restore, so it is destroyed first and the widgets are gone by the time
    // restore's destructor runs.
    std::unique_ptr<QWidget> m_host;
};

TEST_F(GuideIssuesPreviewTest, EnglishRowsAndTheFixPill)
{
    AppLanguage::shared().setLanguage(AppLanguage::Lang::En);
    auto *preview = show(new GuideIssuesPreview(sectionSamples()), 640);
    const QList<GuideIssuePreviewRow *> rows = preview->rows();
    // Must stop the test on failure, because the rows are indexed below.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->place()->text(), QStringLiteral("Tr.1 / measure 3"));
    EXPECT_EQ(rows[1]->place()->text(), QStringLiteral("Tr.1 / measure 8"));
    EXPECT_EQ(rows[0]->message()->text(), QStringLiteral("There are notes with empty lyrics"));
    EXPECT_EQ(rows[0]->pillText()->text(), QStringLiteral("Fix"));
    EXPECT_EQ(rows[0]->mark()->symbol(), QStringLiteral("exclamationmark.octagon.fill"));
    // At this width nothing needs shortening; the two rows are 7 apart
    // inside the card's 11-point padding.
    for (GuideIssuePreviewRow *row : rows) {
        EXPECT_FALSE(row->place()->isElided());
        EXPECT_FALSE(row->message()->isElided());
    }
    EXPECT_EQ(rows[0]->x(), 11);
    EXPECT_EQ(rows[0]->y(), 11);
    EXPECT_EQ(rows[1]->y(), rows[0]->geometry().bottom() + 1 + 7);

    // A picture of a button: nothing in the card can be pressed or focused.
    EXPECT_TRUE(preview->findChildren<QAbstractButton *>().isEmpty());
    // A widget can take focus without being a button, so the policy is checked on every
    // descendant, at any depth.
    for (QWidget *child : preview->findChildren<QWidget *>())
        EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << qPrintable(child->objectName());
}

TEST_F(GuideIssuesPreviewTest, ThePlaceColumnFollowsTheTextSize)
{
    const QString longPlace = QStringLiteral("Tr.12 / 123小節目から456小節目まで");
    // Each entry holds the text size, the width of the place column and the place's font size. The
    // widths are 120 times 1, 1.15 and 1.3; the message font is one pixel larger than the place's,
    // for example 17 beside 16 at XLarge.
    for (auto [size, points, font] : {std::tuple{TextScale::Size::Standard, 120, 12},
                                      std::tuple{TextScale::Size::Large, 138, 14},
                                      std::tuple{TextScale::Size::XLarge, 156, 16}}) {
        SCOPED_TRACE(qPrintable(TextScale::rawValue(size)));
        TextScale::shared().setSize(size);
        // Both rows carry the same message and differ in the length of the place, so a shift of
        // the message or a change in height points to the place.
        auto *preview = show(new GuideIssuesPreview(
                                 {{QStringLiteral("exclamationmark.octagon.fill"), StudioColor::StudioDanger,
                                   QStringLiteral("Tr.1 / 3小節目"), QStringLiteral("歌詞が空の音符があります")},
                                  {QStringLiteral("exclamationmark.triangle.fill"), StudioColor::SystemYellow,
                                   longPlace, QStringLiteral("歌詞が空の音符があります")}}),
                             700);
        const auto rows = preview->rows();
        // 120, 138 and 156, in the unit of the text.
        const int width = int(points);
        EXPECT_EQ(rows[0]->place()->width(), width);
        EXPECT_EQ(rows[0]->place()->font().pixelSize(), font);
        EXPECT_EQ(rows[0]->message()->font().pixelSize(), font + 1);
        // A place longer than its column stays on one line inside it and
        // leaves the message where it was.
        EXPECT_EQ(rows[1]->place()->width(), width);
        // The long place has to overflow even the widest column, 156, or the checks after this one
        // would prove nothing.
        EXPECT_TRUE(rows[1]->place()->isElided());
        EXPECT_EQ(rows[1]->message()->x(), rows[0]->message()->x());
        EXPECT_EQ(rows[1]->height(), rows[0]->height());
    }
}

// The column holds the sample places whole in every language and size.
TEST_F(GuideIssuesPreviewTest, TheSamplePlacesFitTheirColumn)
{
    for (AppLanguage::Lang lang : {AppLanguage::Lang::Ja, AppLanguage::Lang::En,
                                   AppLanguage::Lang::Zh, AppLanguage::Lang::Ko}) {
        AppLanguage::shared().setLanguage(lang);
        for (TextScale::Size size : TextScale::allCases()) {
            SCOPED_TRACE(qPrintable(AppLanguage::rawValue(lang) + QLatin1Char(' ') + TextScale::rawValue(size)));
            TextScale::shared().setSize(size);
            // At 900 the messages have ample room, so the place column, whose width does not come
            // from the host, is the tight spot.
            auto *preview = show(new GuideIssuesPreview(sectionSamples()), 900);
            for (GuideIssuePreviewRow *row : preview->rows()) {
                EXPECT_FALSE(row->place()->isElided()) << qPrintable(row->place()->text());
                EXPECT_FALSE(row->message()->isElided()) << qPrintable(row->message()->text());
            }
        }
    }
}

TEST_F(GuideIssuesPreviewTest, ALongMessageIsShortenedBeforeThePill)
{
    for (TextScale::Size size : TextScale::allCases()) {
        SCOPED_TRACE(qPrintable(TextScale::rawValue(size)));
        TextScale::shared().setSize(size);
        // The row is shown by itself, so it spans the full 480. The sentence has 11 characters, 88
        // after repeating; at about 13 pixels each that is some 1144 pixels, far more than fits.
        auto *row = show(new GuideIssuePreviewRow(QStringLiteral("exclamationmark.triangle.fill"),
                                                  StudioColor::SystemYellow, QStringLiteral("Tr.1 / 8小節目"),
                                                  QStringLiteral("音符が重なっています。").repeated(8)),
                         480);
        EXPECT_TRUE(row->message()->isElided());
        // U+2026 is the ellipsis that marks shortened text.
        EXPECT_TRUE(row->message()->shownText().endsWith(QChar(0x2026)));
        // Measured from the text actually shown, not from the label's edge, since the label may be
        // wider than its shortened text.
        const int messageEnd = row->message()->x() +
                               row->message()->fontMetrics().horizontalAdvance(row->message()->shownText());
        EXPECT_GE(row->pill()->x() - messageEnd, GuideIssuePreviewRow::kPillGap);
        // right() is x + width - 1, so a pill flush with the end of a 480 wide row has its right()
        // at 479.
        EXPECT_EQ(row->pill()->geometry().right(), row->width() - 1);
        // One line: the row is no taller than its tallest part.
        EXPECT_LE(row->height(), std::max({row->pill()->height(), row->message()->sizeHint().height(),
                                           row->mark()->sizeHint().height()}));
    }
}

TEST_F(GuideIssuesPreviewTest, ColoursInBothThemes)
{
    for (Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        StudioLook::setAppearance(appearance);
        auto *preview = show(new GuideIssuesPreview(sectionSamples()), 640);
        // The magenta backdrop makes a spot the card leaves unpainted stand out from the expected
        // colours.
        const QImage image = testing::renderOver(*preview, QColor(255, 0, 255));
        const auto rows = preview->rows();
        // The widgets sit inside rows, so their rectangles are mapped to the preview's
        // coordinates, which are those of the image.
        const auto area = [&](QWidget *w) { return QRect(w->mapTo(preview, QPoint()), w->size()); };

        // x = 4 lies within the 11 of padding and half the height is away from the corners, so
        // only the panel's fill is there.
        EXPECT_TRUE(near(image.pixelColor(4, preview->height() / 2),
                         StudioLook::color(StudioColor::StudioPanel)));
        // A mark or a text covers its area only in part and has blended edges, so one close pixel
        // is enough. Flat fills are sampled at a fixed point instead.
        EXPECT_TRUE(anyPixelNear(image, area(rows[0]->mark()), StudioLook::color(StudioColor::StudioDanger)));
        // The second mark is the desktop's yellow in either look.
        EXPECT_TRUE(anyPixelNear(image, area(rows[1]->mark()), StudioLook::color(StudioColor::SystemYellow)));
        for (GuideIssuePreviewRow *row : rows) {
            EXPECT_TRUE(anyPixelNear(image, area(row->place()), StudioLook::color(StudioColor::StudioAccent)));
            const QRect pill = area(row->pill());
            // Three pixels in from the left at mid height, so the sample meets the pill's fill
            // clear of its outer edge.
            EXPECT_TRUE(near(image.pixelColor(pill.left() + 3, pill.center().y()),
                             StudioLook::color(StudioColor::StudioAccent)));
            EXPECT_TRUE(anyPixelNear(image, area(row->pillText()), Qt::white));
        }
    }
}

} // namespace
} // namespace orvel
