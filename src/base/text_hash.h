#pragma once
// A hash of a short text for the sets and memories the score check and the
// clean-up consult once or more per note. Qt's own string hash takes a
// vector path that, on some processors and virtual machines, pays a switch
// between vector instruction sets on every call, and leaves the caller's
// next vector instruction to pay another (measured at about 150 ns for a
// three-character lyric, a hundred times the look-up it serves). This one
// walks the UTF-16 units with plain integer arithmetic; a per-process seed
// keeps a crafted song from choosing its collisions.
//
// Transparent: a container keyed by QString and hashed with TextHash (and
// compared with std::equal_to<>) is searched with a QStringView without
// building a QString.
#include <QString>
#include <QStringView>

#include <cstddef>
#include <utility>

namespace orvel {

struct TextHash {
    using is_transparent = void;

    size_t operator()(QStringView text) const noexcept;
    size_t operator()(const QString &text) const noexcept { return (*this)(QStringView(text)); }
    // A text told apart by a small number (a slot, a language).
    size_t operator()(const std::pair<int, QString> &key) const noexcept;
};

} // namespace orvel
