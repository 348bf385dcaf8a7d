#pragma once

#include <QString>
#include <cstdint>

namespace orvel {

// One prepared line of an OpenUtau project: its indentation in spaces (tabs
// count two), its text after them, and its 1-based line number in the file
// (a quoted value joined from several lines keeps the number of its first).
struct USTXLine {
    int64_t indent = 0;
    QString text;
    int64_t number = 0;

    friend bool operator==(const USTXLine &, const USTXLine &) = default;
};

} // namespace orvel
