#pragma once

#include "validation/issues_window/issues_alert.h"

class QWidget;

namespace orvel {

// Shows the alert as an application-modal message box and waits for the
// answer: the role of the button pressed, a rejection when it was closed
// without one.
IssuesAlert::Role execIssuesAlert(const IssuesAlert &alert, QWidget *parent = nullptr);

} // namespace orvel
