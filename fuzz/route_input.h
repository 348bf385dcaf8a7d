#pragma once
// Runs one importer on fuzz bytes the way the dispatcher does for a file of
// that extension, through its own step: the reader's entry, the track limit
// and the after-import passes.
#include "import/score_import_result.h"

#include <cstddef>
#include <cstdint>

namespace orvel::fuzz {

ScoreImportResult importBytes(const char *fileName, const uint8_t *data, size_t size);
ScoreImportResult importBytes(const char *fileName, QByteArray bytes);

} // namespace orvel::fuzz
