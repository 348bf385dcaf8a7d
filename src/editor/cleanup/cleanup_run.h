#pragma once
// The automatic clean-up of the open song ("歌詞と音符を自動で直す"): the
// chosen passes on a copy of the song in their fixed order, then the check
// of the result, the ambiguous issues settled by the user's policies, and
// the copy written back as one undo step with every change in the
// conversion log. Main thread; synchronous; cannot fail.
#include "validation/cleanup/cleanup_options.h"
#include "validation/cleanup/cleanup_report.h"

#include <QString>

#include <functional>

namespace orvel {

class CleanupPolicyStore;
class PianoRollViewModel;

// Called with each stage's untranslated title and the fraction done before
// the stage runs, then once with "完了" and 1.0.
using CleanupProgress = std::function<void(const QString &stageTitle, double fraction)>;

// With the application's stored policies.
CleanupReport runCleanup(PianoRollViewModel &model, const CleanupOptions &options,
                         const CleanupProgress &progress = {});
CleanupReport runCleanup(PianoRollViewModel &model, const CleanupOptions &options, const CleanupProgress &progress,
                         const CleanupPolicyStore &policies);

} // namespace orvel
