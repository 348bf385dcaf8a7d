#pragma once

#include "app/mixdown/ai_mixdown_job.h"
#include "editor/synthesis_results/mixdown_kind.h"

#include <QUuid>

#include <functional>
#include <memory>

namespace orvel {

// The editor's mixdown entry points, registered by the editor view.
struct MixdownActions {
    QUuid token;
    // Synchronous: records a refusal or the start in the job.
    std::function<void(const std::shared_ptr<AIMixdownJob> &)> runForAI;
    std::function<void(MixdownKind)> run;
};

} // namespace orvel
