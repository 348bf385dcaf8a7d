#pragma once
// Fixes the clean-up makes without asking because the user's standing
// policy for their pattern says so, each recorded in the run's report like
// a pass's change.
#include "model/music_document.h"
#include "model/suggestion_action.h"
#include "validation/cleanup/cleanup_report.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace orvel {

class DecidedFix {
public:
    // Fixes for one song and report; finds notes through an index built on
    // first use, so a run that settles thousands of issues stays linear.
    DecidedFix(MusicDocument &document, CleanupReport &report);

    // Carries out a setLyric, setVelocity or removeNote action on the note
    // and records it under `label`. False, with nothing changed or recorded,
    // when no track holds the note or the action is of another kind.
    bool apply(const SuggestionAction &action, const QUuid &noteID, const QString &label);

    // One fix on its own.
    static bool apply(const SuggestionAction &action, const QUuid &noteID, MusicDocument &document,
                      CleanupReport &report, const QString &label);

private:
    std::optional<std::pair<qsizetype, qsizetype>> find(const QUuid &noteID);
    void buildIndex();

    MusicDocument &m_document;
    CleanupReport &m_report;
    QHash<QUuid, std::pair<qsizetype, qsizetype>> m_positions;
    bool m_indexed = false;
    // A removal moved the notes after it in its track.
    bool m_stale = false;
};

} // namespace orvel
