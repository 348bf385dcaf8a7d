#include "editor/pictures/svg_text_length.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace orvel {

QByteArray SvgTextLength::text(QByteArrayView bytes, qint64 limit)
{
    const qint64 counted = std::max<qint64>(limit, 0) + 1;
    // The renderer takes a file starting with gzip's magic number as
    // compressed, whatever its name says.
    if (!bytes.startsWith(QByteArrayView("\x1f\x8b", 2)))
        return bytes.first(std::min<qint64>(bytes.size(), counted)).toByteArray();

    z_stream stream{};
    // 16 more window bits: a gzip header and trailer around the stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return {};
    std::array<Bytef, 64 * 1024> chunk{};
    const auto *input = reinterpret_cast<const Bytef *>(bytes.data());
    qint64 inputLeft = bytes.size();
    QByteArray unpacked;
    int status = Z_OK;
    while (unpacked.size() < counted) {
        if (stream.avail_in == 0) {
            if (inputLeft == 0)
                break;
            const auto slice = uInt(std::min<qint64>(inputLeft, 1 << 30));
            stream.next_in = const_cast<Bytef *>(input);
            stream.avail_in = slice;
            input += slice;
            inputLeft -= slice;
        }
        stream.next_out = chunk.data();
        stream.avail_out = uInt(chunk.size());
        status = inflate(&stream, Z_NO_FLUSH);
        const qint64 out = qint64(chunk.size() - stream.avail_out);
        unpacked.append(reinterpret_cast<const char *>(chunk.data()),
                        qsizetype(std::min(out, counted - unpacked.size())));
        // Members may follow one another, and the renderer reads them all.
        if (status == Z_STREAM_END && (stream.avail_in > 0 || inputLeft > 0))
            status = inflateReset(&stream);
        else if (status != Z_OK)
            break;
    }
    inflateEnd(&stream);
    return unpacked;
}

} // namespace orvel
