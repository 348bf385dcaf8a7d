#pragma once

#include <QMessageBox>

#include <memory>

namespace orvel {

// What a start says when Orvel is already running but did not take its
// files in time (a long import, a stopped process): this start then ends.
std::unique_ptr<QMessageBox> makeBusyInstanceAlert();

} // namespace orvel
