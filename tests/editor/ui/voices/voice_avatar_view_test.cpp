/*
 * Checks the avatar of a voice in its three kinds of content: a picture, initials on a coloured
 * disc, or a placeholder. Most tests paint through the static VoiceAvatarView::paint into an
 * enlarged image and compare the colour at chosen points; the later ones grab real widgets. The
 * fixture's image and colour stores feed both ways through sources(). Pictures are decoded aside
 * from painting, so a test that expects one goes through onceDecoded before it looks at pixels.
 */
#include "editor/ui/voices/voice_avatar_view.h"

#include "base/ui/hex_color.h"
#include "editor/ui/pictures/picture_fixture.h"
#include "editor/ui/pictures/user_image_store.h"
#include "editor/voices/voice_color_store.h"
#include "base/ui/repaint_watch.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::near;

// Avatars drawn four times over, so a point of the frame is 4 x 4 pixels.
constexpr int kZoom = 4;

class VoiceAvatarViewTest : public ::testing::Test {
  protected:
    // Takes the frame in points and returns an image kZoom times as large. The image starts
    // transparent because a new QImage holds undefined pixels, which would show through the
    // half-transparent backdrop.
    QImage render(const QString &voice, QSizeF frame, const QColor &tint = QColor(40, 40, 40),
                  const QList<CharacterModel> &voices = {})
    {
        QImage image((frame * kZoom).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(kZoom, kZoom);
        VoiceAvatarView::paint(painter, QRectF(QPointF(0, 0), frame), {voice, tint}, voices,
                               sources());
        return image;
    }
    // Hands out pointers to the fixture's own stores, so a widget given them must not outlive the
    // test.
    VoiceAvatarView::Sources sources() { return {&images, &colors}; }
    // Takes points, not pixels, and truncates: (20, 3) reads pixel (80, 12). The point must lie
    // inside the frame, so 39.5 is fine for a width of 40 (pixel 158 of 160), but 40 is not.
    static QColor at(const QImage &image, double x, double y)
    {
        return image.pixelColor(int(x * kZoom), int(y * kZoom));
    }

    // Must stay declared before images, whose path is built from it; members are constructed in
    // the order of declaration.
    QTemporaryDir dir;
    UserImageStore images{dir.filePath(QStringLiteral("Images"))};
    VoiceColorStore colors{nullptr};
};

TEST_F(VoiceAvatarViewTest, APictureFillsTheWholeFrameCropped)
{
    // Blue above and below, green in the middle third.
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // The temporary painter ends with this statement, so nothing is painting on the picture when
    // it is saved.
    QPainter(&picture).fillRect(0, 100, 300, 100, Qt::green);
    ASSERT_TRUE(images.saveVoiceImage(QStringLiteral("Alto"), picture, QRectF(0, 0, 300, 300)));
    // Waiting for the decode here also serves render() below, which paints just once.
    EXPECT_EQ(testing::onceDecoded(
                  images, [&] { return VoiceAvatarView::content(QStringLiteral("Alto"), {}, sources()); }),
              VoiceAvatarView::Content::Picture);

    // 40 x 24: scaled to 40 x 40 and cut to its middle rows 8...32, so the
    // green band reaches from about 5.3 to 18.7.
    const QImage avatar = render(QStringLiteral("Alto"), QSizeF(40, 24));
    struct Probe {
        QPointF at;
        QColor color;
    };
    // Frame row y shows picture row (y + 8) x 7.5: row 3 gives 82.5, blue, row 7 gives 112.5,
    // green, and row 21 gives 217.5, blue. Row 7 tells cropping from squeezing, since a squeezed
    // picture would show row 87.5 there, which is blue. The points at x = 0.5 and 39.5 show that
    // the picture reaches both sides.
    const Probe probes[] = {{{0.5, 0.5}, Qt::blue},   {{39.5, 23.5}, Qt::blue}, {{20, 3}, Qt::blue},
                            {{20, 7}, Qt::green},     {{0.5, 12}, Qt::green},  {{39.5, 12}, Qt::green},
                            {{20, 21}, Qt::blue}};
    for (const Probe &probe : probes)
        EXPECT_TRUE(near(at(avatar, probe.at.x(), probe.at.y()), probe.color, 16))
            << probe.at.x() << "," << probe.at.y();
}

TEST_F(VoiceAvatarViewTest, InitialsSitOnADiscOfTheVoicesColourSizedFromTheShorterSide)
{
    // A fixed colour for the voice makes the disc's expected pixels independent of the palette.
    colors.setOverride(QStringLiteral("#203060"), QStringLiteral("alto"));
    const QColor tint(200, 0, 0);
    const QImage avatar = render(QStringLiteral("alto"), QSizeF(40, 24), tint);
    EXPECT_EQ(VoiceAvatarView::content(QStringLiteral("alto"), {}, sources()),
              VoiceAvatarView::Content::Initials);
    EXPECT_EQ(VoiceAvatarView::initials(QStringLiteral("alto"), {}, sources()), QStringLiteral("A"));

    // The disc is 24 x 0.62 = 14.88 across, centred at (20, 12).
    QColor backdrop = tint;
    // The tint is laid over a transparent image, so the pixels outside the disc hold the tint at
    // 85 % alpha.
    backdrop.setAlphaF(0.85);
    EXPECT_TRUE(near(at(avatar, 1, 1), backdrop.toRgb(), 6));
    // The disc's radius is 14.88 / 2 = 7.44, so 7.8 points from the centre is just beyond its
    // edge.
    EXPECT_TRUE(near(at(avatar, 20 - 7.8, 12), backdrop.toRgb(), 12)) << "just outside the disc";
    EXPECT_TRUE(near(at(avatar, 20, 12 - 5.4), colorFromHex(QStringLiteral("#203060")), 6))
        << "inside the disc, above the letter";
    // The ring: 1 point of white at 45 % inside the edge (the side is under 50).
    const QColor ring = at(avatar, 20, 12 - 6.9);
    // The ring spans radius 6.44 to 7.44, so 6.9 falls inside it. The disc's lightness is (32 +
    // 96) / 2 = 64; with 45 % white it comes to about 150, well past the required 104.
    EXPECT_GT(ring.lightness(), colorFromHex(QStringLiteral("#203060")).lightness() + 40);
    // At 5.8 the point is inside the ring's inner edge of 6.44, so the plain disc colour has to be
    // back.
    EXPECT_TRUE(near(at(avatar, 20, 12 - 5.8), colorFromHex(QStringLiteral("#203060")), 10));
}

// A voice folder's icon that asks a decoder for far more than it shows is
// refused, and the voice shows its initials as for an icon that will not
// decode; a plain icon in its place shows.
TEST_F(VoiceAvatarViewTest, AVoiceWhoseFolderIconIsRefusedShowsItsInitials)
{
    const QString folder = dir.filePath(QStringLiteral("NEUTRINO/model/Alto"));
    const QString icon = folder + QStringLiteral("/icon.png");
    // The folder reaches the view through this list, matched to the voice by name; no picture is
    // saved in the image store for Alto.
    const QList<CharacterModel> voices = {{QUuid::createUuid(), QStringLiteral("Alto"), folder}};
    // Asks afresh at each call, since the file behind the same path changes between calls.
    auto content = [&] {
        return testing::onceDecoded(images, [&] {
            return VoiceAvatarView::content(QStringLiteral("Alto"), voices, sources());
        });
    };
    // The refused icons and the good one take the same path in turn, so the last check also shows
    // that a refusal doesn't stick to the path.
    for (const QByteArray &refused :
         {testing::textBombPng(10), testing::pixelDataLiePng(20'000'000)}) {
        ASSERT_TRUE(testing::writeBytes(icon, refused));
        EXPECT_EQ(content(), VoiceAvatarView::Content::Initials);
    }
    ASSERT_TRUE(testing::writePicture(testing::solidPicture(64, 64, Qt::red), icon));
    EXPECT_EQ(content(), VoiceAvatarView::Content::Picture);
}

TEST_F(VoiceAvatarViewTest, InitialsAreDarkOnALightColourAndWhiteOnADarkOne)
{
    struct Case {
        QString hex;
        bool dark;
    };
    for (const Case &c : {Case{QStringLiteral("#F4F0C8"), true}, Case{QStringLiteral("#202040"), false}}) {
        // Each round replaces the colour of the same voice, so the second render has to pick up
        // the new one.
        colors.setOverride(c.hex, QStringLiteral("Mira"));
        const QImage avatar = render(QStringLiteral("Mira"), QSizeF(60, 60));
        int darkest = 255;
        int lightest = 0;
        // Quarter-point steps visit each pixel of the middle 16 x 16 points once. The disc is 60 x
        // 0.62 = 37.2 across and the corners of this window are about 11.3 from the centre, within
        // its radius of 18.6, so the samples see just letter and disc, not ring or backdrop.
        for (double y = 22; y < 38; y += 0.25) {
            for (double x = 22; x < 38; x += 0.25) {
                const int l = at(avatar, x, y).lightness();
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        }
        // One extreme per case is enough, as smoothed edges blend towards the disc. The light disc
        // has lightness 222 and its letters 32; the dark disc has 48 and its letters 255.
        if (c.dark)
            EXPECT_LT(darkest, 60) << "#1D1D23 letters";
        else
            EXPECT_GT(lightest, 235) << "white letters";
    }
}

// A second letter is added when another voice in the list starts with the same letter, whatever
// its case: "Alto" beside "alice" becomes "AL". With an empty list one character is enough, and
// the result is in upper case where the script has one.
TEST_F(VoiceAvatarViewTest, TheBadgeTellsVoicesOfTheListApart)
{
    const QList<CharacterModel> voices{{QUuid::createUuid(), QStringLiteral("Alto"), QStringLiteral("/m/Alto")},
                                       {QUuid::createUuid(), QStringLiteral("alice"), QStringLiteral("/m/alice")}};
    EXPECT_EQ(VoiceAvatarView::initials(QStringLiteral("Alto"), voices, sources()), QStringLiteral("AL"));
    EXPECT_EQ(VoiceAvatarView::initials(QStringLiteral("Alto"), {}, sources()), QStringLiteral("A"));
    EXPECT_EQ(VoiceAvatarView::initials(QStringLiteral("ゆき"), {}, sources()), QStringLiteral("ゆ"));
}

TEST_F(VoiceAvatarViewTest, ATrackWithoutAVoiceShowsThePlaceholderEvenWithAPictureForTheEmptyName)
{
    ASSERT_TRUE(images.saveVoiceImage(QString(), testing::solidPicture(50, 50, Qt::red), QRectF(0, 0, 50, 50)));
    // A tint without red, with a lightness of 80, counts neither as reddish nor as whitish. A
    // reddish pixel could then come from the saved picture, and a whitish one from the symbol.
    const QColor tint(0, 0, 160);
    const QImage avatar = render(QString(), QSizeF(40, 40), tint);
    EXPECT_EQ(VoiceAvatarView::content(QString(), {}, sources()), VoiceAvatarView::Content::Placeholder);
    int reddish = 0;
    int whitish = 0;
    for (int y = 0; y < avatar.height(); ++y) {
        for (int x = 0; x < avatar.width(); ++x) {
            const QColor c = avatar.pixelColor(x, y);
            // The comparison adds 0 or 1. White has full blue, so the symbol isn't counted as red.
            reddish += c.red() > 150 && c.blue() < 80;
            whitish += c.lightness() > 180;
        }
    }
    EXPECT_EQ(reddish, 0);
    EXPECT_GT(whitish, 50) << "the symbol is drawn";
}

TEST_F(VoiceAvatarViewTest, TheWidgetRepaintsWhenAPictureIsSaved)
{
    VoiceAvatarView view(QStringLiteral("Alto"), QColor(40, 40, 40));
    view.setSources(sources());
    view.resize(30, 30);
    // Establishes that the corner isn't red beforehand, so red after the save must come from the
    // picture.
    EXPECT_FALSE(near(view.grab().toImage().pixelColor(2, 2), Qt::red, 8));
    ASSERT_TRUE(images.saveVoiceImage(QStringLiteral("Alto"), testing::solidPicture(50, 50, Qt::red),
                                      QRectF(0, 0, 50, 50)));
    // The saved picture is decoded on the side, from the first paint on.
    const QImage shown = testing::onceDecoded(images, [&] { return view.grab().toImage(); });
    EXPECT_TRUE(near(shown.pixelColor(2, 2), Qt::red, 8));
    // The default shape reached pixel (2, 2). The circle has to leave out the corner while the
    // middle stays red, which rules out a view that has simply lost its picture.
    view.setShape(VoiceAvatarView::Shape::Circle);
    EXPECT_FALSE(near(view.grab().toImage().pixelColor(0, 0), Qt::red, 8)) << "the circle clips the corner";
    EXPECT_TRUE(near(view.grab().toImage().pixelColor(15, 15), Qt::red, 8));
}

// An avatar drawn anew at every paint, as the view drew itself before it
// kept a picture for its dimmed state.
class AvatarDrawnAnew : public QWidget {
  public:
    AvatarDrawnAnew(QWidget *parent, VoiceAvatarView::Sources sources) : QWidget(parent), sources(sources) {}
    // Plain data: assigning it doesn't schedule a paint, so the test calls update() after each
    // change.
    VoiceAvatarView::Look look;
    VoiceAvatarView::Sources sources;

  protected:
    // The reference for the comparison: it keeps nothing between paints and uses the same static
    // paint as the view, with an empty voice list.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        VoiceAvatarView::paint(painter, QRectF(rect()), look, {}, sources);
    }
};

TEST_F(VoiceAvatarViewTest, ADimmedAvatarShowsWhatDrawingItAnewShowsAndFollowsItsLook)
{
    // Side by side over a card's colour: an avatar that dims itself, one
    // dimmed by an opacity effect, and one drawn anew at every paint under
    // an effect, as avatars were dimmed before they kept their pictures.
    QWidget window;
    window.resize(150, 48);
    // Makes the window paint its palette colour behind the avatars, so setBackdrop changes what a
    // half-transparent avatar blends with.
    window.setAutoFillBackground(true);
    auto setBackdrop = [&](const QColor &color) {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, color);
        window.setPalette(palette);
    };
    const QColor card(52, 54, 60);
    const QColor selectedCard(70, 96, 150);
    setBackdrop(card);
    auto *kept = new VoiceAvatarView(&window);
    kept->setSources(sources());
    kept->setGeometry(0, 4, 40, 40);
    auto *keptUnderEffect = new VoiceAvatarView(&window);
    keptUnderEffect->setSources(sources());
    keptUnderEffect->setGeometry(100, 4, 40, 40);
    auto *keptFade = new QGraphicsOpacityEffect(keptUnderEffect);
    // The widget takes ownership of the effect, and the window owns the three avatars, so nothing
    // here is deleted by hand.
    keptUnderEffect->setGraphicsEffect(keptFade);
    auto *anew = new AvatarDrawnAnew(&window, sources());
    anew->setGeometry(50, 4, 40, 40);
    auto *anewFade = new QGraphicsOpacityEffect(anew);
    anew->setGraphicsEffect(anewFade);
    window.show();

    struct Step {
        const char *what;
        QString voice;
        QColor tint;
        VoiceAvatarView::Shape shape;
        double opacity;
        QColor backdrop;
    };
    const QColor blue(40, 90, 160);
    const QColor orange(170, 85, 0);
    using Shape = VoiceAvatarView::Shape;
    // The order matters, as each step starts from what the one before left behind. Going back to
    // an earlier opacity or backdrop tests whether a kept picture is still right, and changing
    // colour, voice or shape tests whether it is dropped.
    const QList<Step> steps{
        {"initials, dimmed", QStringLiteral("Alto"), blue, Shape::Circle, 0.45, card},
        {"lit again", QStringLiteral("Alto"), blue, Shape::Circle, 1.0, card},
        {"dimmed again", QStringLiteral("Alto"), blue, Shape::Circle, 0.45, card},
        {"lit again, as kept", QStringLiteral("Alto"), blue, Shape::Circle, 1.0, card},
        {"lit over another backdrop", QStringLiteral("Alto"), blue, Shape::Circle, 1.0, selectedCard},
        {"lit over the first backdrop again", QStringLiteral("Alto"), blue, Shape::Circle, 1.0, card},
        {"recoloured while lit", QStringLiteral("Alto"), orange, Shape::Circle, 1.0, card},
        {"recoloured while dimmed", QStringLiteral("Alto"), blue, Shape::Circle, 0.45, card},
        {"another voice while dimmed", QStringLiteral("Bass"), orange, Shape::Circle, 0.45, card},
        {"no voice, rounded", QString(), orange, Shape::RoundedSquare, 0.45, card},
        {"no voice, square, lit", QString(), orange, Shape::Rectangle, 1.0, card},
        {"no voice, round again, lit", QString(), orange, Shape::Circle, 1.0, card},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        setBackdrop(step.backdrop);
        for (VoiceAvatarView *view : {kept, keptUnderEffect}) {
            view->setVoice(step.voice);
            view->setTint(step.tint);
            view->setShape(step.shape, 8);
        }
        // The first avatar gets its opacity directly and the other two through their effects, so
        // all three should look the same.
        kept->setOpacity(step.opacity);
        keptFade->setOpacity(step.opacity);
        keptUnderEffect->update(); // as a card asks after a change of the effect's opacity
        anew->look = {step.voice, step.tint, step.shape, 8};
        anewFade->setOpacity(step.opacity);
        anew->update();
        const QImage shown = orvel::testing::onScreen(window);
        EXPECT_EQ(kept->hasDimmedPicture(), step.opacity < 1.0);
        // setOpacity() isn't called on this view, so it has to learn of the dimming from its
        // graphics effect.
        EXPECT_EQ(keptUnderEffect->hasDimmedPicture(), step.opacity < 1.0);
        const QImage drawnAnew = shown.copy(50, 4, 40, 40);
        // The avatars sit at x = 0, 50 and 100, each 40 x 40 at y = 4, so the copies line up pixel
        // for pixel. Zero means no tolerance: a kept picture must equal a fresh drawing exactly.
        EXPECT_EQ(orvel::testing::pixelsDiffering(shown.copy(0, 4, 40, 40), drawnAnew), 0);
        EXPECT_EQ(orvel::testing::pixelsDiffering(shown.copy(100, 4, 40, 40), drawnAnew), 0);
    }

    // A voice's colour chosen anew repaints the dimmed avatar from scratch.
    kept->setVoice(QStringLiteral("Alto"));
    // From here on the avatar under an effect is left out; tint and shape remain those of the last
    // step for both others.
    kept->setOpacity(0.45);
    anew->look.voice = QStringLiteral("Alto");
    anewFade->setOpacity(0.45);
    anew->update();
    (void)orvel::testing::onScreen(window);
    // The paint just before builds the dimmed picture. Without one, the colour change below would
    // have nothing outdated to replace.
    ASSERT_TRUE(kept->hasDimmedPicture());
    colors.setOverride(QStringLiteral("#22AA44"), QStringLiteral("Alto"));
    // Only the reference is told to update. The kept avatar has to notice the new colour through
    // the store.
    anew->update();
    QImage shown = orvel::testing::onScreen(window);
    EXPECT_EQ(orvel::testing::pixelsDiffering(shown.copy(0, 4, 40, 40), shown.copy(50, 4, 40, 40)), 0);

    // So does the lit avatar kept over its backdrop.
    kept->setOpacity(1.0);
    anewFade->setOpacity(1.0);
    anew->update();
    (void)orvel::testing::onScreen(window);
    colors.setOverride(QStringLiteral("#AA2244"), QStringLiteral("Alto"));
    anew->update();
    shown = orvel::testing::onScreen(window);
    EXPECT_EQ(orvel::testing::pixelsDiffering(shown.copy(0, 4, 40, 40), shown.copy(50, 4, 40, 40)), 0);
}

} // namespace
} // namespace orvel
