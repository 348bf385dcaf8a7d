// The surveys a chosen picture passes before any decoder sees it: PNG, icon
// and cursor, Apple icon, JPEG and SVG. Every input goes to all five, and
// each survey is held to what its header promises. A survey is read on
// every picture a user picks, so its row bounds it tighter than the
// readers of songs.
#include "fuzz_target.h"

#include "editor/pictures/icns_survey.h"
#include "editor/pictures/ico_survey.h"
#include "editor/pictures/jpeg_survey.h"
#include "editor/pictures/png_survey.h"
#include "editor/pictures/svg_survey.h"
#include "editor/pictures/svg_text_length.h"

#include <QByteArrayView>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>

namespace {

using namespace orvel;

// The pixels the picture files decode at most, and the SVG text they take.
constexpr qint64 kDecodedPixels = 100'000'000;
constexpr qint64 kSvgTextBytes = 1024 * 1024;
// The pixel data's inflating is counted this much at a time.
constexpr qint64 kInflatingStep = 16 * 1024;
// The most pixels an icon's or an Apple icon's decoded picture is inflated
// for.
constexpr qint64 kIconPixels = 1024 * 1024;

// The text passes the budget by at most a byte, where inflating stopped;
// the pixel data is inflated only for a picture the caller decodes, and no
// further than its rows, the slack and one step; a survey within bounds
// holds everything to its bound.
void checkPng(const PngSurvey &png, qint64 inflatedPixels, qint64 textBudget)
{
    ORVEL_FUZZ_CHECK(png.textBytes >= 0 && png.textBytes <= std::max<qint64>(textBudget, 0) + 1);
    ORVEL_FUZZ_CHECK(png.profileBytes >= 0 && png.pixelDataBytes >= 0);
    if (png.filteredBytes)
        ORVEL_FUZZ_CHECK(png.validHeader);
    if (png.inflatedBytes) {
        ORVEL_FUZZ_CHECK(png.filteredBytes.has_value());
        ORVEL_FUZZ_CHECK(qint64(png.width) * png.height <= inflatedPixels);
        ORVEL_FUZZ_CHECK(*png.inflatedBytes - PngSurvey::kInflatedSlackBytes - kInflatingStep <=
                         *png.filteredBytes);
    }
    if (png.withinBounds()) {
        ORVEL_FUZZ_CHECK(png.validHeader && !png.cutShort);
        ORVEL_FUZZ_CHECK(png.textBytes <= PngSurvey::kMaxTextBytes);
        ORVEL_FUZZ_CHECK(png.profileBytes <= PngSurvey::kMaxProfileBytes);
        ORVEL_FUZZ_CHECK(png.pixelDataBytes <= png.pixelDataBound().value_or(-1));
    }
}

// Each picture lies where its entry says, within the directory's sizes when
// the icon is within bounds; each PNG's text is inflated only as far as the
// ones before it left room for, so all of it passes one PNG's budget by at
// most a byte a picture.
void checkIcon(const IcoSurvey &icon, qint64 fileLength)
{
    ORVEL_FUZZ_CHECK(icon.fileLength == fileLength && icon.count >= 1);
    ORVEL_FUZZ_CHECK(icon.pictures.size() <= icon.count);
    ORVEL_FUZZ_CHECK(icon.textBytes <= PngSurvey::kMaxTextBytes + icon.pictures.size());
    qint64 text = 0;
    for (qsizetype i = 0; i < icon.pictures.size(); ++i) {
        const IcoSurvey::Picture &picture = icon.pictures[i];
        ORVEL_FUZZ_CHECK(picture.directoryWidth >= 1 &&
                         picture.directoryWidth <= IcoSurvey::kLargestSide);
        ORVEL_FUZZ_CHECK(picture.directoryHeight >= 1 &&
                         picture.directoryHeight <= IcoSurvey::kLargestSide);
        if (picture.inFile)
            ORVEL_FUZZ_CHECK(qint64(picture.offset) + picture.length <= fileLength);
        ORVEL_FUZZ_CHECK(picture.png == picture.pngSurvey.has_value());
        if (picture.pngSurvey) {
            checkPng(*picture.pngSurvey, i == 0 ? kIconPixels : 0, PngSurvey::kMaxTextBytes - text);
            text += picture.pngSurvey->textBytes;
        }
    }
    ORVEL_FUZZ_CHECK(text == icon.textBytes);
    if (icon.withinBounds()) {
        ORVEL_FUZZ_CHECK(icon.pictures.size() == icon.count && icon.lengthInAll <= fileLength);
        for (const IcoSurvey::Picture &picture : icon.pictures)
            ORVEL_FUZZ_CHECK(picture.inFile && picture.width <= picture.directoryWidth &&
                             picture.height <= picture.directoryHeight);
    }
}

// Every entry lies inside the file; the decoded one is the first picture;
// within bounds, no entry is larger than its type.
void checkAppleIcon(const IcnsSurvey &icns, qint64 fileLength)
{
    if (!icns.wellFormed)
        ORVEL_FUZZ_CHECK(icns.entries.isEmpty() && !icns.decoded);
    const qsizetype decoded = icns.decoded.value_or(icns.entries.size());
    ORVEL_FUZZ_CHECK(decoded >= 0 && decoded <= icns.entries.size());
    ORVEL_FUZZ_CHECK(icns.decoded.has_value() == (decoded < icns.entries.size()));
    for (qsizetype i = 0; i < icns.entries.size() && i <= decoded; ++i)
        ORVEL_FUZZ_CHECK(icns.entries[i].picture == (i == decoded));
    qint64 text = 0;
    for (qsizetype i = 0; i < icns.entries.size(); ++i) {
        const IcnsSurvey::Entry &entry = icns.entries[i];
        ORVEL_FUZZ_CHECK(entry.offset >= 8 && entry.length >= 0 &&
                         entry.offset + entry.length <= fileLength);
        ORVEL_FUZZ_CHECK(entry.typeWidth >= 1 && entry.typeWidth <= IcnsSurvey::kLargestSide);
        ORVEL_FUZZ_CHECK(entry.typeHeight >= 1 && entry.typeHeight <= IcnsSurvey::kLargestSide);
        if (entry.pngSurvey) {
            ORVEL_FUZZ_CHECK(entry.kind == IcnsSurvey::Entry::Kind::Png);
            checkPng(*entry.pngSurvey, i == decoded ? kIconPixels : 0,
                     PngSurvey::kMaxTextBytes - text);
            text += entry.pngSurvey->textBytes;
        }
    }
    ORVEL_FUZZ_CHECK(text == icns.textBytes);
    if (icns.withinBounds()) {
        for (const IcnsSurvey::Entry &entry : icns.entries)
            ORVEL_FUZZ_CHECK(entry.width <= entry.typeWidth && entry.height <= entry.typeHeight);
    }
}

// The sizes are the header's 16-bit fields, and the coefficients no more
// than every component's blocks of the whole picture, rounded up to the
// largest sampling (15).
void checkJpeg(const JpegSurvey &jpeg)
{
    ORVEL_FUZZ_CHECK(jpeg.width >= 0 && jpeg.width <= 0xFFFF);
    ORVEL_FUZZ_CHECK(jpeg.height >= 0 && jpeg.height <= 0xFFFF);
    ORVEL_FUZZ_CHECK(jpeg.components >= 0 && jpeg.components <= 0xFF && jpeg.scans >= 0);
    const qint64 across = (qint64(jpeg.width) + 7) / 8 + 15;
    const qint64 down = (qint64(jpeg.height) + 7) / 8 + 15;
    ORVEL_FUZZ_CHECK(jpeg.coefficientBytes >= 0 &&
                     jpeg.coefficientBytes <= jpeg.components * across * down * 64 * 2);
}

// The characters the reader hands the renderer for `text`, read as the
// survey reads it: the text of every token, each element's name and its
// attributes' names and values once (an element's end repeats its name,
// one written "<a/>" though it is in the text once), an instruction's
// target and data. The document type's own text is checked apart: the
// comments in it come again as tokens of their own.
struct HandedOn {
    qint64 characters = 0;
    qint64 documentType = 0;
    bool readable = false;
};

HandedOn handedOn(const QByteArray &text)
{
    HandedOn read;
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            read.documentType += reader.text().size();
            continue;
        }
        read.characters += reader.text().size() + reader.processingInstructionTarget().size() +
                           reader.processingInstructionData().size();
        if (token != QXmlStreamReader::StartElement)
            continue;
        read.characters += reader.qualifiedName().size();
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            read.characters += attribute.qualifiedName().size() + attribute.value().size();
    }
    read.readable = !reader.hasError();
    return read;
}

// A survey within bounds is readable, holds no more text and no more text
// its entities could add than the limit, and the reader then hands on no
// more than those two together: its document type grows nothing.
void checkSvg(QByteArrayView bytes)
{
    const SvgSurvey svg = SvgSurvey::of(bytes, kSvgTextBytes);
    ORVEL_FUZZ_CHECK(svg.textBytes >= 0 && svg.textBytes <= kSvgTextBytes + 1);
    ORVEL_FUZZ_CHECK(svg.entityBytes >= 0);
    if (!svg.withinBounds(kSvgTextBytes))
        return;
    ORVEL_FUZZ_CHECK(svg.readable && !svg.namesOtherFiles && !svg.documentTypeGrows);
    ORVEL_FUZZ_CHECK(svg.textBytes <= kSvgTextBytes && svg.entityBytes <= kSvgTextBytes);
    const HandedOn read = handedOn(SvgTextLength::text(bytes, kSvgTextBytes));
    ORVEL_FUZZ_CHECK(read.readable);
    ORVEL_FUZZ_CHECK(read.documentType <= svg.textBytes);
    ORVEL_FUZZ_CHECK(read.characters <= svg.textBytes + svg.entityBytes);
}

} // namespace

ORVEL_FUZZ_TARGET(picture_surveys)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<PngSurvey> png = PngSurvey::of(bytes, kDecodedPixels))
        checkPng(*png, kDecodedPixels, PngSurvey::kMaxTextBytes);
    // A small budget, as the last pictures of an icon get: the promise is
    // the same at any budget.
    const qint64 smallBudget = qint64(size) / 2;
    if (const std::optional<PngSurvey> png = PngSurvey::of(bytes, 0, smallBudget)) {
        checkPng(*png, 0, smallBudget);
        ORVEL_FUZZ_CHECK(!png->inflatedBytes);
    }
    if (const std::optional<IcoSurvey> icon = IcoSurvey::of(bytes))
        checkIcon(*icon, bytes.size());
    if (const std::optional<IcnsSurvey> icns = IcnsSurvey::of(bytes))
        checkAppleIcon(*icns, bytes.size());
    if (const std::optional<JpegSurvey> jpeg = JpegSurvey::of(bytes))
        checkJpeg(*jpeg);
    checkSvg(bytes);
}
