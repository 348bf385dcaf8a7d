#pragma once

// MixdownKind lives with the editing model, where the mixdown's names are
// made; this header keeps the older include working.
#include "editor/synthesis_results/mixdown_kind.h"
