#include "base/ui/scaled_font.h"
#include "base/ui/studio_style.h"

#include "look_fixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>

using namespace orvel;

namespace {

class ScaledFontTest : public orvel::testing::LookFixture {
  protected:
    void TearDown() override
    {
        QApplication::setFont(m_applicationFont);
        LookFixture::TearDown();
    }
    QFont m_applicationFont = QApplication::font();
};

// A size of N points is a font of N pixels, as frames are N pixels: the text
// is as tall as the frame measured for it, whatever the screen's resolution.
TEST_F(ScaledFontTest, SizesArePixelsAtTheTextSize)
{
    const struct {
        TextScale::Size size;
        double standard;
        int scaled;
    } cases[] = {
        {TextScale::Size::Standard, 13, 13},
        {TextScale::Size::Large, 13, 15},
        {TextScale::Size::XLarge, 13, 17},
        {TextScale::Size::XLarge, 12, 16},
    };
    for (const auto &c : cases) {
        TextScale::shared().setSize(c.size);
        const QFont scaled = scaledFont(c.standard);
        EXPECT_EQ(scaled.pixelSize(), c.scaled);
        EXPECT_EQ(scaled.pointSizeF(), -1) << "no point size is left to be turned into pixels";
        EXPECT_EQ(fontPoints(scaled), c.scaled);
        // A fixed style keeps its size at every text size.
        EXPECT_EQ(fixedFont(c.standard).pixelSize(), int(c.standard));
    }
}

TEST_F(ScaledFontTest, KeepsTheFontItIsGivenButItsSize)
{
    QFont base = QApplication::font();
    base.setBold(true);
    base.setItalic(true);
    base.setPointSizeF(30);
    const QFont font = fixedFont(11.6, base);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(fixedFont(0.2).pixelSize(), 1) << "never a font of no size";
}

// The application font (menus, message boxes, views that set none) is the
// body size in pixels and follows the text size while the program runs.
TEST_F(ScaledFontTest, TheApplicationFontFollowsTheTextSize)
{
    TextScale::shared().setSize(TextScale::Size::Standard);
    QObject application;
    useStudioApplicationFont(&application);
    QLabel plain(QStringLiteral("text"));
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
    EXPECT_EQ(plain.font().pixelSize(), 13);
    EXPECT_TRUE(QApplication::font().families().contains(QStringLiteral("Noto Sans CJK JP")));

    TextScale::shared().setSize(TextScale::Size::XLarge);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::font().pixelSize(), 17);
    EXPECT_EQ(plain.font().pixelSize(), 17);
    TextScale::shared().setSize(TextScale::Size::Standard);
    EXPECT_EQ(QApplication::font().pixelSize(), 13);
}

} // namespace
