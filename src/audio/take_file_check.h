#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace orvel {

// Whether a take a singer left behind can stand as the sung result: it
// passes AudioFileOpener (a regular file libsndfile reads as audio) and
// holds at least one frame of one channel or more, at a rate and channel
// count the take player takes. A singer that damages its take and still
// ends well is judged by this, not by its exit status.
class TakeFileCheck {
  public:
    TakeFileCheck() = delete;

    // None when the take reads; otherwise what is wrong with it, as a phrase
    // in the interface language. A refusal is logged under `component`.
    static std::optional<QString> problem(const QString &path, QStringView component);
};

} // namespace orvel
