#pragma once
// PNG and icon files built byte by byte: chunks with their CRCs, pixel data
// packed by zlib as any encoder would or stored uncompressed as the worst
// encoder would, text and profile chunks, icon directories around PNGs and
// bitmaps, Apple icon files of typed blocks, and MNG files around a PNG.
#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <zlib.h>

namespace orvel::testing {

inline void appendBigEndian32(QByteArray &bytes, quint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((v >> shift) & 0xff));
}

inline void appendLittleEndian(QByteArray &bytes, quint32 v, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((v >> (8 * i)) & 0xff));
}

// One PNG chunk: its length, its type and data, and their CRC.
inline QByteArray pngChunk(const QByteArray &typeAndData)
{
    QByteArray chunk;
    appendBigEndian32(chunk, quint32(typeAndData.size() - 4));
    chunk.append(typeAndData);
    appendBigEndian32(chunk,
                      quint32(crc32(0, reinterpret_cast<const Bytef *>(typeAndData.constData()),
                                    uInt(typeAndData.size()))));
    return chunk;
}

// The signature and a header chunk declaring the size, of the bit depth and
// colour type given (8 and 6: RGBA).
inline QByteArray pngHead(quint32 width, quint32 height, char bitDepth = 8, char colourType = 6,
                          bool interlaced = false)
{
    QByteArray header("IHDR");
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    header.append(bitDepth);
    header.append(colourType);
    header.append(QByteArray(2, '\0')); // compression and filter method
    header.append(char(interlaced ? 1 : 0));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk(header);
}

// The bytes as a zlib stream; level 0 stores them in uncompressed blocks.
inline QByteArray zlibPacked(const QByteArray &bytes, int level = Z_BEST_COMPRESSION)
{
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray packed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size,
                  reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()),
                  level) != Z_OK)
        return {};
    packed.resize(qsizetype(size));
    return packed;
}

// A whole PNG of all-zero pixel data: `filteredBytes` is what its rows take
// (a filter byte and the packed pixels each, pass by pass when interlaced),
// packed at `level`; `between` goes between the header and the pixel data.
// A palette picture gets a palette of one black entry.
inline QByteArray zeroPng(quint32 width, quint32 height, char bitDepth, char colourType,
                          bool interlaced, qsizetype filteredBytes, int level = Z_BEST_COMPRESSION,
                          const QByteArray &between = {})
{
    const QByteArray palette =
        colourType == 3 ? pngChunk(QByteArray("PLTE\0\0\0", 7)) : QByteArray();
    return pngHead(width, height, bitDepth, colourType, interlaced) + palette + between +
           pngChunk("IDAT" + zlibPacked(QByteArray(filteredBytes, '\0'), level)) + pngChunk("IEND");
}

// A zTXt chunk whose text inflates to `inflated` letters; a megabyte of one
// letter packs into about a kilobyte.
inline QByteArray compressedTextChunk(qsizetype inflated)
{
    return pngChunk(QByteArray("zTXtComment\0\0", 13) + zlibPacked(QByteArray(inflated, 'a')));
}

// A PNG of one RGB pixel after `chunks` compressed text chunks that each
// inflate to 7.9 MB (just under what decoders take in one chunk): some 7.8
// kilobytes each on disk.
inline QByteArray textBombPng(int chunks)
{
    const QByteArray text = compressedTextChunk(7'900'000);
    return zeroPng(1, 1, 8, 2, false, 4, Z_BEST_COMPRESSION, text.repeated(chunks));
}

// A PNG of one RGBA pixel whose text chunk declares 2^31 - 1 bytes and holds
// none: 41 bytes in all.
inline QByteArray cutShortPng()
{
    QByteArray png = pngHead(1, 1);
    appendBigEndian32(png, 0x7FFFFFFFu);
    return png + "tEXt";
}

// A PNG of one RGB pixel whose pixel data inflates to `inflated` bytes: a
// decoder reads them all to the end of the stream.
inline QByteArray pixelDataLiePng(qsizetype inflated)
{
    return pngHead(1, 1, 8, 2) + pngChunk("IDAT" + zlibPacked(QByteArray(inflated, '\0'))) +
           pngChunk("IEND");
}

// Bytes that deflate cannot shrink.
inline QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 0x12345678u;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// A PNG of 16 x 16 RGB pixels carrying an XMP packet as ImageMagick writes
// one: a zTXt chunk "Raw profile type xmp" whose text names the profile and
// its length, then its bytes in hex, 36 a line. The packet here is 140,000
// bytes of six random bits each, which pack about as badly as a real
// packet's hex: some 284 KB of text in some 134 KB of chunk.
inline QByteArray xmpProfilePng()
{
    constexpr qsizetype kPacketBytes = 140'000;
    QByteArray packet = noise(kPacketBytes);
    for (char &byte : packet)
        byte = char(byte & 0x3f);
    QByteArray text = "\nxmp\n" + QByteArray::number(kPacketBytes).rightJustified(8, ' ') + '\n';
    for (qsizetype at = 0; at < kPacketBytes; at += 36)
        text += packet.mid(at, 36).toHex() + '\n';
    const QByteArray profile =
        pngChunk(QByteArray("zTXtRaw profile type xmp\0\0", 26) + zlibPacked(text));
    return zeroPng(16, 16, 8, 2, false, 16 * (1 + 48), Z_BEST_COMPRESSION, profile);
}

// A PNG of one RGB pixel with a colour profile chunk of `profileBytes` bytes
// of data: its name, a zero, the method, then noise in place of a packed
// profile (only the chunk's length matters here).
inline QByteArray profilePng(qsizetype profileBytes)
{
    QByteArray profile("iCCPicc\0\0", 9);
    profile += noise(profileBytes - 5);
    return zeroPng(1, 1, 8, 2, false, 4, Z_BEST_COMPRESSION, pngChunk(profile));
}

// A 40-byte bitmap info header as an icon holds it: the height counts the
// transparency mask too, so it is twice the picture's.
inline QByteArray bitmapInfoHeader(quint32 width, quint32 doubledHeight, quint16 bitCount = 32)
{
    QByteArray header;
    appendLittleEndian(header, 40, 4);
    appendLittleEndian(header, width, 4);
    appendLittleEndian(header, doubledHeight, 4);
    appendLittleEndian(header, 1, 2); // planes
    appendLittleEndian(header, bitCount, 2);
    header.append(QByteArray(24, '\0')); // no compression; sizes and colours left out
    return header;
}

// A whole 32-bit icon bitmap of `side` x `side`: the header, the pixels and
// the mask, rows padded to four bytes.
inline QByteArray iconBitmap(quint32 side)
{
    const qsizetype maskRow = (qsizetype(side) + 31) / 32 * 4;
    return bitmapInfoHeader(side, 2 * side) + QByteArray(qsizetype(side) * side * 4, '\x40') +
           QByteArray(maskRow * side, '\0');
}

struct IconEntry {
    int width; // as the directory says: 0 stands for 256
    int height;
    QByteArray picture;
};

// An icon (type 1) or cursor (type 2) file: the directory, then the
// pictures in the order given.
inline QByteArray iconFile(const QList<IconEntry> &entries, quint16 type = 1)
{
    QByteArray bytes;
    appendLittleEndian(bytes, 0, 2);
    appendLittleEndian(bytes, type, 2);
    appendLittleEndian(bytes, quint32(entries.size()), 2);
    quint32 offset = quint32(6 + 16 * entries.size());
    QByteArray pictures;
    for (const IconEntry &entry : entries) {
        bytes.append(char(entry.width));
        bytes.append(char(entry.height));
        bytes.append(QByteArray(2, '\0')); // colours, reserved
        appendLittleEndian(bytes, 1, 2);   // planes
        appendLittleEndian(bytes, 32, 2);  // bits a pixel
        appendLittleEndian(bytes, quint32(entry.picture.size()), 4);
        appendLittleEndian(bytes, offset, 4);
        offset += quint32(entry.picture.size());
        pictures += entry.picture;
    }
    return bytes + pictures;
}

struct IcnsBlock {
    QByteArray type; // four letters
    QByteArray data;
};

// One block of an Apple icon file: its type, its length with the 8-byte
// head, its data.
inline QByteArray icnsBlock(const IcnsBlock &block)
{
    QByteArray bytes = block.type;
    appendBigEndian32(bytes, quint32(8 + block.data.size()));
    return bytes + block.data;
}

// An Apple icon file of the blocks in order, after a table of contents
// listing them when `withTable` is set.
inline QByteArray icnsFile(const QList<IcnsBlock> &blocks, bool withTable = false)
{
    QByteArray body;
    QByteArray table;
    for (const IcnsBlock &block : blocks) {
        body += icnsBlock(block);
        table += icnsBlock(block).left(8);
    }
    if (withTable)
        body = icnsBlock({"TOC ", table}) + body;
    QByteArray bytes("icns");
    appendBigEndian32(bytes, quint32(8 + body.size()));
    return bytes + body;
}

// An MNG file declaring a frame of `side` x `side` around the PNG's chunks:
// the MNG reader decodes the embedded picture whatever its size.
inline QByteArray mngAround(quint32 side, const QByteArray &png)
{
    QByteArray header("MHDR");
    appendBigEndian32(header, side);
    appendBigEndian32(header, side);
    header.append(QByteArray(20, '\0')); // ticks, layers, frames, play time, profile
    return QByteArray("\x8aMNG\r\n\x1a\n", 8) + pngChunk(header) + png.mid(8) + pngChunk("MEND");
}

} // namespace orvel::testing
