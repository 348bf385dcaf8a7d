#include "editor/ui/pictures/jpeg_photo_reader.h"

#include "base/huge_pages.h"
#include "editor/pictures/photo_row_shrinker.h"

#include <QByteArray>
#include <QColorSpace>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

// jpeglib.h needs FILE declared before it.
#include <jpeglib.h>

#ifndef JCS_EXTENSIONS
#error "libjpeg-turbo is needed: its decoder writes 32-bit pixels"
#endif

namespace orvel {

namespace {

// Rows handed to libjpeg at a time.
constexpr int kJpegPhotoBatch = 16;

// An RGB32 bitmap of `size` whose pixels nobody has written yet, in huge
// pages where the system offers them: a photo-sized bitmap otherwise costs
// one page fault per 4 KiB on its first write, which takes longer than
// decoding it.
QImage jpegPhotoBitmap(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    if (!image.isNull())
        HugePages::prefer(image.bits(), size_t(image.sizeInBytes()));
    return image;
}

// Where the orientation puts pixel (x, y) of the upright-unaware picture of
// `stored` size: at origin + x x across + y x down, in pixels of a bitmap
// whose rows are `stride` pixels apart. Mirrored and flipped first, then
// turned a quarter clockwise, as the tag's transformations are applied.
struct JpegPhotoPlacement {
    quint32 *pixels = nullptr;
    qsizetype origin = 0;
    qsizetype across = 1;
    qsizetype down = 0;
};

JpegPhotoPlacement jpegPhotoPlacement(QImage &image, QSize stored,
                                      QImageIOHandler::Transformations orientation)
{
    const qsizetype stride = image.bytesPerLine() / 4;
    const qsizetype w = stored.width();
    const qsizetype h = stored.height();
    auto at = [&](qsizetype x, qsizetype y) {
        const qsizetype mx = orientation & QImageIOHandler::TransformationMirror ? w - 1 - x : x;
        const qsizetype fy = orientation & QImageIOHandler::TransformationFlip ? h - 1 - y : y;
        if (orientation & QImageIOHandler::TransformationRotate90)
            return mx * stride + (h - 1 - fy);
        return fy * stride + mx;
    };
    const qsizetype origin = at(0, 0);
    return {reinterpret_cast<quint32 *>(image.bits()), origin, at(1, 0) - origin,
            at(0, 1) - origin};
}

// Everything of a decode that has a destructor. It lives outside the
// function that libjpeg's errors jump back into, so no jump skips one.
struct JpegPhotoJob {
    QSize size;
    QImageIOHandler::Transformations orientation;
    qint64 allocationLimitBytes = 0;
    QImage image;
    QByteArray iccProfile;
    std::optional<PhotoRowShrinker> shrinker;
    std::vector<quint32> rows;
    std::vector<quint32> shrunkRow;
};

struct JpegPhotoErrors {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

extern "C" void failJpegPhoto(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegPhotoErrors *>(info->err)->escape, 1);
}

// libjpeg reads every block of the picture again at each scan, and a file
// may repeat empty scans without end; cameras write about ten.
struct JpegPhotoProgress {
    jpeg_progress_mgr manager;
    int maxScans = 0;
};

extern "C" void watchJpegPhotoScans(j_common_ptr info)
{
    const auto *progress = reinterpret_cast<const JpegPhotoProgress *>(info->progress);
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > progress->maxScans)
        failJpegPhoto(info);
}

// Warnings about damaged data: libjpeg decodes on as far as the data goes,
// and so does the general reader.
extern "C" void ignoreJpegPhotoMessage(j_common_ptr) {}

void placeJpegPhotoRow(const JpegPhotoPlacement &placement, int y, const quint32 *row, int width)
{
    quint32 *start = placement.pixels + placement.origin + y * placement.down;
    if (placement.across == 1) {
        std::memcpy(start, row, size_t(width) * sizeof(quint32));
        return;
    }
    for (int x = 0; x < width; ++x)
        start[x * placement.across] = row[x];
}

// The ICC profile the way the general reader gathers it: every APP2 marker
// that starts with "ICC_PROFILE" and is long enough, in file order.
QByteArray jpegPhotoIccProfile(const jpeg_decompress_struct &info)
{
    QByteArray profile;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 2 && marker->data_length > 128 + 4 + 14 &&
            std::memcmp(marker->data, "ICC_PROFILE", 12) == 0)
            profile.append(reinterpret_cast<const char *>(marker->data) + 14,
                           qsizetype(marker->data_length) - 14);
    }
    return profile;
}

// The decode itself. libjpeg's errors jump back to the start; every object
// with a destructor is in `job`, and the caller destroys `info`.
bool decodeJpegPhoto(const QByteArray &bytes, jpeg_decompress_struct *info,
                     JpegPhotoErrors *errors, JpegPhotoProgress *progress, JpegPhotoJob *job)
{
    info->err = jpeg_std_error(&errors->manager);
    errors->manager.error_exit = failJpegPhoto;
    errors->manager.output_message = ignoreJpegPhotoMessage;
    if (setjmp(errors->escape))
        return false;
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = long(job->allocationLimitBytes * 2);
    progress->manager.progress_monitor = watchJpegPhotoScans;
    info->progress = &progress->manager;
    jpeg_mem_src(info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(info, TRUE);
    if (info->num_components != 3 ||
        (info->jpeg_color_space != JCS_YCbCr && info->jpeg_color_space != JCS_RGB))
        return false;
    // A photo that would not fit the limit whole is left to the general
    // reader, which decides about such files.
    const qint64 fullBytes = qint64(info->image_width) * qint64(info->image_height) * 4;
    if (fullBytes > job->allocationLimitBytes)
        return false;
    // The saved markers go with the decoder's memory when it finishes.
    job->iccProfile = jpegPhotoIccProfile(*info);

    // The smallest power-of-two reduction that still covers the size asked
    // for on both sides; the rest is averaged.
    const QSize size = job->size;
    unsigned reduction = 1;
    while (reduction < 8 &&
           (info->image_width + 2 * reduction - 1) / (2 * reduction) >= unsigned(size.width()) &&
           (info->image_height + 2 * reduction - 1) / (2 * reduction) >= unsigned(size.height()))
        reduction *= 2;
    info->scale_num = 1;
    info->scale_denom = reduction;
    info->out_color_space =
        QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(info);
    const QSize decoded(int(info->output_width), int(info->output_height));
    if (decoded.width() < size.width() || decoded.height() < size.height() ||
        info->output_components != 4)
        return false;

    const bool turned = job->orientation & QImageIOHandler::TransformationRotate90;
    job->image = jpegPhotoBitmap(turned ? size.transposed() : size);
    if (job->image.isNull())
        return false;
    const JpegPhotoPlacement placement = jpegPhotoPlacement(job->image, size, job->orientation);
    if (decoded != size) {
        job->shrinker.emplace(decoded, size);
        job->shrunkRow.resize(size_t(size.width()));
    }
    job->rows.resize(size_t(decoded.width()) * kJpegPhotoBatch);
    std::array<JSAMPROW, kJpegPhotoBatch> batch{};
    for (int i = 0; i < kJpegPhotoBatch; ++i)
        batch[size_t(i)] =
            reinterpret_cast<JSAMPROW>(job->rows.data() + size_t(i) * size_t(decoded.width()));
    int targetY = 0;
    while (info->output_scanline < info->output_height) {
        const int first = int(info->output_scanline);
        const int count = int(jpeg_read_scanlines(info, batch.data(), kJpegPhotoBatch));
        for (int i = 0; i < count; ++i) {
            const quint32 *row = job->rows.data() + size_t(i) * size_t(decoded.width());
            if (!job->shrinker)
                placeJpegPhotoRow(placement, first + i, row, size.width());
            else if (job->shrinker->addRow(row, job->shrunkRow.data()))
                placeJpegPhotoRow(placement, targetY++, job->shrunkRow.data(), size.width());
        }
        if (count == 0)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

} // namespace

QImage JpegPhotoReader::read(const QByteArray &bytes, QSize size,
                             QImageIOHandler::Transformations orientation, int allocationLimitMB,
                             int maxScans)
{
    if (size.width() < 1 || size.height() < 1 || bytes.isEmpty())
        return {};
    JpegPhotoJob job;
    job.size = size;
    job.orientation = orientation;
    job.allocationLimitBytes = qint64(allocationLimitMB) * 1024 * 1024;
    jpeg_decompress_struct info{};
    JpegPhotoErrors errors{};
    JpegPhotoProgress progress{};
    progress.maxScans = maxScans;
    const bool decoded = decodeJpegPhoto(bytes, &info, &errors, &progress, &job);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return {};
    if (!job.iccProfile.isEmpty())
        job.image.setColorSpace(QColorSpace::fromIccProfile(job.iccProfile));
    return std::move(job.image);
}

} // namespace orvel
