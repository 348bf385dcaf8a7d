#pragma once
// The 21 clean-up passes in the order a run makes them (which is not the
// field order of the options), each with the title the run reports while
// it works and the switch that selects it.
#include "model/music_document.h"
#include "validation/cleanup/cleanup_options.h"
#include "validation/cleanup/cleanup_report.h"

#include <QList>
#include <QString>

namespace orvel {

// Every pass has this form: it changes the run's copy of the song and
// records each change in the report; it reports no progress and cannot fail.
using CleanupPass = void (*)(MusicDocument &document, CleanupReport &report);

struct CleanupStage {
    CleanupSwitch option;
    // Untranslated; shown through the clean-up label wording.
    QString title;
    CleanupPass pass;

    // All 21, in run order.
    static const QList<CleanupStage> &runOrder();
    // Those whose switch is on, in run order.
    static QList<CleanupStage> selected(const CleanupOptions &options);
};

} // namespace orvel
