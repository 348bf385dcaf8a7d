#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace orvel {

// What a JPEG file's markers say about the work of decoding it, read before
// any decoder sees it: its size, its components and how many scans it
// holds. A decoder keeps the whole picture's DCT coefficients while it reads
// a progressive or otherwise multi-scan file, and reads every block again at
// each scan; a header can claim any size and a file can repeat empty scans
// thousands of times, so both are judged here first.
struct JpegSurvey {
    int width = 0;
    int height = 0;
    int components = 0;
    bool progressive = false;
    // Start-of-scan markers up to the end-of-image one.
    int scans = 0;
    // The bytes of the whole-picture coefficient buffer a multi-scan file
    // needs (64 coefficients of 16 bits per block, per component, rounded
    // up to whole blocks of its sampling); 0 for a single sequential scan.
    qint64 coefficientBytes = 0;

    // Nothing when the bytes do not start as a JPEG (no start-of-image
    // marker). A file cut short or damaged further on gives what was read
    // up to there: the decoders decide about such files.
    static std::optional<JpegSurvey> of(QByteArrayView bytes);
};

} // namespace orvel
