/*
 * Compresses a byte array in memory in one pass and returns it in gzip framing, or an empty array
 * on failure.
 */
#pragma once
// Bytes as one gzip member, as an ".svgz" file holds its drawing.
#include <QByteArray>

#include <zlib.h>

namespace orvel::test {

inline QByteArray gzipped(const QByteArray &bytes)
{
    z_stream stream{};
    QByteArray out;
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 32);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(done ? qsizetype(stream.total_out) : 0);
    deflateEnd(&stream);
    return out;
}

} // namespace orvel::test
