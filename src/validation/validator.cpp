#include "model/validation_issue.h"

#include "validation/score_check.h"

namespace orvel {

QList<ValidationIssue> ValidationIssue::validate(const MusicDocument &document, qsizetype currentTrackIndex,
                                                 bool ignoresCurrentTrack)
{
    return ScoreCheck(false).run(document, currentTrackIndex, ignoresCurrentTrack);
}

} // namespace orvel
