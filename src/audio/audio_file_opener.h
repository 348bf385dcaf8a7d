#pragma once

#include "audio/sndfile_handle.h"
#include "base/read_only_file.h"

#include <QString>
#include <QStringView>

namespace orvel {

// The one way Orvel opens a file to read it as audio: a take NEUTRINO left,
// a mix, a voice's sample, an export's source. The file is opened once,
// without blocking, and read only when its open descriptor shows a regular
// file, so a FIFO, a device or a folder left where a take should be is
// refused at once instead of holding the reader (and the window) for good.
// libsndfile then reads from that same descriptor.
//
// A refusal by the file system or of a file that is not a regular file is
// logged under the caller's component prefix, naming the file and the
// reason; a missing file is left to the caller, as are libsndfile's own
// failures, which the result describes.
class AudioFileOpener {
  public:
    enum class Refusal {
        None,
        Missing,        // nothing at the path, or a link to nothing
        Unreadable,     // the file system refused (detail: its words)
        NotRegularFile, // a FIFO, device, socket or folder
        Empty,          // a regular file of no bytes
        NotAudio,       // libsndfile cannot read it as audio (detail: its words)
    };

    struct Failure {
        Refusal refusal = Refusal::None;
        QString detail;
        // The reason as a phrase for the user, in the interface language.
        QString description() const;
    };

    AudioFileOpener() = delete;

    // libsndfile's reader of the file, with its format in `info`; none when
    // the file is refused or is no audio, and then `failure` says why.
    static SndfileHandle open(const QString &path, SF_INFO &info, QStringView component,
                              Failure *failure = nullptr);

    // The file opened for reading its bytes as they are (a copy of a take);
    // not open when refused, and then `failure` says why.
    static ReadOnlyFile openBytes(const QString &path, QStringView component,
                                  Failure *failure = nullptr);
};

} // namespace orvel
