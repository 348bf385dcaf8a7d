#pragma once

#include "import/ustx/ustx_node.h"

#include <QString>

namespace orvel::testing {

// A node as one line for comparisons: texts in double quotes with line
// feeds, tabs and carriage returns shown as \n, \t and \r; maps with their
// keys sorted; a flow value as ~ followed by the collection it holds.
QString dumpNode(const USTXNode &node);

// The root of a project text as the reader reads it.
USTXNode readUSTXText(const QString &text);

} // namespace orvel::testing
