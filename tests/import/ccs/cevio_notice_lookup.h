#pragma once
// Looking up what a CeVIO-family import reported, for the tests.

#include "model/music_document.h"

#include <QStringList>
#include <optional>

namespace orvel::testing {

// The song's notice of this kind for the track; no track: the song-wide one.
inline const ImportNotice *findNotice(const MusicDocument &document, const ImportNoticeKind &kind,
                                      std::optional<qsizetype> track = std::nullopt)
{
    for (const ImportNotice &notice : document.importNotices) {
        if (notice.kind.key == kind.key && notice.trackIndex == track)
            return &notice;
    }
    return nullptr;
}

// The texts of a notice's places in order; none without a notice.
inline QStringList placeTexts(const ImportNotice *notice)
{
    QStringList texts;
    if (notice) {
        for (const ImportNotice::Place &place : notice->places)
            texts.append(place.text.value_or(QString()));
    }
    return texts;
}

} // namespace orvel::testing
