/*
 * Checks a drawing that keeps its pixels and lays them down again while the backdrop stays the
 * same. Two equal discs stand on one window: one paints through KeptDrawing, the other draws anew
 * and serves as the reference. A counter tells whether the drawing code ran, and a pixel
 * comparison tells whether both discs look alike. Both are needed, since stale pixels would show
 * up in the second check alone.
 */
#include "base/ui/kept_drawing.h"

#include "repaint_watch.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A translucent disc with a soft edge and a ring: what shows depends on the
// backdrop at every pixel but the middle of none.
void drawDisc(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(255, 255, 255, 115), 1.5));
    painter.setBrush(color);
    painter.drawEllipse(rect.adjusted(2.5, 2.5, -2.5, -2.5));
}

// A disc that paints either through its KeptDrawing or directly. The count rises inside the
// drawing function itself, so laying kept pixels leaves it as it was.
class Disc : public QWidget {
  public:
    Disc(QWidget *parent, bool keeps) : QWidget(parent), keeps(keeps) {}
    const bool keeps;
    QColor color{40, 90, 160, 200};
    int draws = 0;
    KeptDrawing kept;

  protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        auto draw = [&] {
            ++draws;
            drawDisc(painter, QRectF(rect()), color);
        };
        // The kept drawing is handed the region being repainted but knows nothing of color.
        // Whoever changes the colour must therefore call forget, or the old look could be laid
        // again.
        if (keeps)
            kept.paint(painter, rect(), event->region(), draw);
        else
            draw();
    }
};

class KeptDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        window.resize(100, 48);
        // The window fills itself with its palette colour, and this is the backdrop that the
        // translucent discs blend with.
        window.setAutoFillBackground(true);
        setBackdrop(QColor(52, 54, 60));
        // The window owns both discs as their parent. They have the same size and stand on one
        // flat colour, so their pixels can be compared although their places differ.
        keeping = new Disc(&window, true);
        keeping->setGeometry(3, 4, 40, 40);
        anew = new Disc(&window, false);
        anew->setGeometry(53, 4, 40, 40);
        window.show();
    }
    void setBackdrop(const QColor &color)
    {
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, color);
        window.setPalette(palette);
    }
    qsizetype differing(const QImage &shown) const
    {
        return orvel::testing::pixelsDiffering(shown.copy(keeping->geometry()), shown.copy(anew->geometry()));
    }

    QWidget window;
    Disc *keeping = nullptr;
    Disc *anew = nullptr;
};

TEST_F(KeptDrawingTest, LaysWhatItKeptOnlyOverTheSameBackdropAndShowsWhatDrawingAnewShows)
{
    struct Step {
        const char *what;
        std::function<void()> change;
        bool draws;
    };
    // The steps run in order and build on one another. Going back to the first backdrop draws
    // again, because what is kept by then belongs to the second one.
    const QList<Step> steps{
        {"the first paint", [] {}, true},
        {"a repaint over the same backdrop", [&] { keeping->update(); }, false},
        {"the window repainted whole", [&] { window.update(); }, false},
        {"another backdrop", [&] { setBackdrop(QColor(70, 96, 150)); }, true},
        {"the first backdrop again", [&] { setBackdrop(QColor(52, 54, 60)); }, true},
        {"part of it repainted", [&] { keeping->update(QRect(0, 0, 12, 12)); }, true},
        {"what was kept let go", [&] { keeping->kept.forget(); keeping->update(); }, true},
        {"and kept again", [&] { keeping->update(); }, false},
        {"its own look changed, as its owner lets it go",
         [&] {
             // Both discs take the new colour, or the reference would no longer match.
             keeping->color = anew->color = QColor(170, 85, 0, 160);
             keeping->kept.forget();
             window.update();
         },
         true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // An update merely schedules a paint, so the count is taken before the change and compared
        // after the window has been shown.
        const int before = keeping->draws;
        step.change();
        const QImage shown = orvel::testing::onScreen(window);
        EXPECT_EQ(keeping->draws > before, step.draws);
        EXPECT_EQ(differing(shown), 0);
        EXPECT_TRUE(keeping->kept.isKept());
    }
}

TEST_F(KeptDrawingTest, KeepsAtAPixelRatioOfTwoAndDrawsWhereItCannotReadBack)
{
    // Rendered into a picture of twice the pixels, as a grab is.
    auto render = [&](QWidget &widget) {
        // A disc of 40 by 40 units gets an image of 80 by 80 pixels, and the ratio of 2 keeps the
        // painter working in units.
        QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2.0);
        image.fill(Qt::transparent);
        // The window is rendered, cut to the disc's area, because rendering the disc alone would
        // leave out the window's backdrop. The area's corner lands at the image's origin, so both
        // discs can be compared.
        window.render(&image, QPoint(), QRegion(widget.geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return image;
    };
    (void)orvel::testing::onScreen(window);
    // Two renders may add just one drawing: the first draws at this ratio and the second lays what
    // the first kept.
    const int before = keeping->draws;
    const QImage first = render(*keeping);
    const QImage second = render(*keeping);
    EXPECT_EQ(keeping->draws, before + 1);
    EXPECT_EQ(orvel::testing::pixelsDiffering(first, second), 0);
    const QImage reference = render(*anew);
    EXPECT_EQ(orvel::testing::pixelsDiffering(second, reference), 0);

    // A recording holds no pixels to read back: it draws.
    QPicture picture;
    // QPicture stores painting commands instead of pixels, so the backdrop cannot be compared and
    // the count must rise.
    QPainter recorder(&picture);
    const int drawsBefore = keeping->draws;
    keeping->render(&recorder);
    recorder.end();
    EXPECT_EQ(keeping->draws, drawsBefore + 1);
}

} // namespace
