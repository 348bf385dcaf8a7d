// Voice pictures: reading a large photo the user chose, and one drag step of
// the crop sheet's square over a 4096 x 4096 picture at the smallest and the
// largest zoom (the preview is kept scaled, so a drag only moves it).
#include "editor/ui/pictures/picture_crop_area.h"
#include "editor/ui/pictures/picture_files.h"
#include "support/bench_targets.h"

#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

ORVEL_BENCH_TARGET(pictureRead, "BM_ReadLargePhoto", orvel::bench::atMost(500));
ORVEL_BENCH_TARGET(cropDrag1, "BM_CropDragStep/1", orvel::bench::atMost(8));
ORVEL_BENCH_TARGET(cropDrag4, "BM_CropDragStep/4", orvel::bench::atMost(8));

namespace orvel {
namespace {

QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(0.5, QColor(230, 180, 90));
    gradient.setColorAt(1, QColor(60, 140, 80));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 9));
    for (int x = 0; x < width; x += 97)
        painter.drawLine(x, 0, width - x, height);
    return image;
}

void BM_ReadLargePhoto(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    writer.write(photo(6000, 4000));
    for (auto _ : state) {
        const QImage loaded = loadUserPicture(path);
        benchmark::DoNotOptimize(loaded.constBits());
    }
}
BENCHMARK(BM_ReadLargePhoto)->Unit(benchmark::kMillisecond);

void BM_CropDragStep(benchmark::State &state)
{
    PictureCropArea area(photo(4096, 4096), UserImageShape::RoundedSquare);
    area.setZoom(double(state.range(0)));
    QImage canvas(area.size(), QImage::Format_ARGB32_Premultiplied);
    area.render(&canvas); // the preview is made once, before the drag
    const QPointF start(160, 160);
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&area, &press);
    int step = 0;
    for (auto _ : state) {
        const QPointF to(160 + (step % 40) - 20, 160 + (step % 30) - 15);
        ++step;
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &move);
        area.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_CropDragStep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvel
