#include "base/ui/studio_label.h"

#include "look_fixture.h"

#include <QLabel>
#include <QPushButton>

using namespace orvel;

namespace {

class StudioLabelTest : public orvel::testing::LookFixture {};

// The colour of the most opaque pixel a label inks over nothing: its text's
// own colour, whatever the coverage.
QColor inkOf(QWidget &label)
{
    QImage image(label.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QColor strongest(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > strongest.alpha())
                strongest = c;
    return strongest;
}

// The height a plain QLabel with the same text, font and margins gives.
int plainHeight(const StudioLabel &label, int width)
{
    QLabel plain(label.text());
    plain.setTextFormat(label.textFormat());
    plain.setWordWrap(label.wordWrap());
    plain.setFont(label.font());
    plain.setContentsMargins(label.contentsMargins());
    plain.setMargin(label.margin());
    plain.setIndent(label.indent());
    return plain.heightForWidth(width);
}

// A wrapped label remembers its heights, so each must follow every change
// that moves its lines: asked again after each change, at widths asked
// before, it answers as a fresh label would.
TEST_F(StudioLabelTest, RememberedHeightsFollowTheTextFontAndMargins)
{
    StudioLabel label(QStringLiteral("歌詞と音符を自動で直す機能は、ひらがなの歌詞を音符に一文字ずつ割り当てます。"),
                      StudioLabel::Text::AsWritten, 13, StudioColor::StudioText);
    label.setWordWrap(true);
    const int widths[] = {60, 120, 240, 480, 60, 700, 120};

    const std::function<void()> changes[] = {
        [] {},
        [&] { label.setSource(QStringLiteral("短い")); },
        [&] { label.setSource(QString(400, QChar(u'あ'))); },
        [&] { TextScale::shared().setSize(TextScale::Size::XLarge); },
        [&] { label.setWeight(QFont::Bold); },
        [&] { label.setContentsMargins(20, 4, 20, 4); },
        [&] { label.setIndent(30); },
        [&] { label.setWordWrap(false); },
        [&] { label.setWordWrap(true); },
    };
    int step = 0;
    for (const auto &change : changes) {
        change();
        for (int width : widths) {
            EXPECT_EQ(label.heightForWidth(width), plainHeight(label, width))
                << "after change " << step << " at width " << width;
        }
        ++step;
    }
}

// A label keeps the colour of its role wherever it sits: inside a button
// (a row of a list, a link) Qt would paint it in the button's text colour.
TEST_F(StudioLabelTest, PaintsItsRoleInsideAButton)
{
    const StudioColor roles[] = {StudioColor::StudioAccent, StudioColor::StudioTextTertiary,
                                 StudioColor::StudioTextFaint};
    for (Appearance look : {Appearance::Dark, Appearance::Light}) {
        StudioLook::setAppearance(look);
        for (StudioColor role : roles) {
            SCOPED_TRACE(StudioPalette::name(role).toStdString() +
                         (look == Appearance::Dark ? ", dark" : ", light"));
            QPushButton button;
            StudioLabel label(QStringLiteral("9.6s 歌詞"), StudioLabel::Text::AsWritten, 13, role,
                              &button);
            label.adjustSize();
            const QColor ink = inkOf(label);
            EXPECT_TRUE(near(ink, StudioLook::color(role), 2))
                << orvel::testing::describe(ink) << " for "
                << orvel::testing::describe(StudioLook::color(role));
        }
    }
}

} // namespace
