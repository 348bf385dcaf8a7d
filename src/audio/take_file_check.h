#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace orvel {

// Whether a take a singer left behind can stand as the sung result: it
// passes AudioFileOpener (a regular file libsndfile reads as audio) and
// holds at least one frame of one channel or more, at a rate a take can
// have and a channel count the take player takes. A singer that damages
// its take and still ends well is judged by this, not by its exit status.
class TakeFileCheck {
  public:
    TakeFileCheck() = delete;

    // None when the take reads; otherwise what is wrong with it, as a phrase
    // in the interface language. A refusal is logged under `component`.
    static std::optional<QString> problem(const QString &path, QStringView component);

    // The rates a take may have: from the telephone's 8 kHz to the 384 kHz
    // of the finest converters. A header outside them lies about the take's
    // length by as much, and would stretch or squeeze everything timed by it.
    static constexpr int kLowestSampleRate = 8'000;
    static constexpr int kHighestSampleRate = 384'000;
};

} // namespace orvel
