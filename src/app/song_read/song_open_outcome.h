#pragma once

#include <QString>

#include <functional>

namespace orvel {

// How an open the caller waits for ended: the song is open; the editor
// refused or the user answered no (a synthesis or another read under way,
// the question about unsaved work); the file could not be read (`message`,
// in the interface language); or the user called the read off.
struct SongOpenOutcome {
    enum class Kind { opened, notOpened, failed, calledOff };
    Kind kind = Kind::notOpened;
    QString message;

    static SongOpenOutcome opened() { return {Kind::opened, {}}; }
    static SongOpenOutcome notOpened() { return {Kind::notOpened, {}}; }
    static SongOpenOutcome failed(QString message) { return {Kind::failed, std::move(message)}; }
    static SongOpenOutcome calledOff() { return {Kind::calledOff, {}}; }
};

// Told once, on the main thread, when the open has ended whichever way.
using SongOpenDone = std::function<void(const SongOpenOutcome &outcome)>;

} // namespace orvel
