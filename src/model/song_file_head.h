#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The head of a song file's track list: each track's voice, colour and mute
// flag, for the lists that show a song without opening it. A key is taken
// only when present, and null counts as absent; a present key of another
// JSON type, a track that is not an object or a "tracks" that is not an
// array makes the head unreadable, as does any fault of the JSON anywhere in
// the file, and so does a song of more tracks than MusicDocument::kMaxTracks
// (which no open takes). Every other key, the notes among them, is passed
// over.
struct SongFileHead {
    struct Track {
        std::optional<QString> characterName;
        std::optional<QString> colorHex; // as stored, unchecked
        std::optional<bool> isMuted;

        friend bool operator==(const Track &, const Track &) = default;
    };

    std::optional<QList<Track>> tracks; // absent or null "tracks": none

    friend bool operator==(const SongFileHead &, const SongFileHead &) = default;

    // A file the scan does not vouch for is parsed whole only up to this
    // size: QJsonDocument holds about nine times the file while it builds
    // the document, and a large song is nearly all notes the head skips.
    static constexpr qsizetype kMaxParsedBytes = 4 * 1024 * 1024;

    // The head, or nothing when it is unreadable, or when only the full
    // parse could tell and the file is larger than kMaxParsedBytes.
    static std::optional<SongFileHead> read(const QByteArray &bytes);

    // The two ways read() takes, each whole, for checking one against the
    // other. scan() reads the head where it stands, building nothing for
    // the values it passes over, and vouches only for bytes it can read
    // exactly as QJsonDocument would: it gives nothing for anything else (a
    // fault, a repeated key, a number or escape it would have to read its
    // own way), which parse() then answers through QJsonDocument.
    static std::optional<SongFileHead> scan(QByteArrayView bytes);
    static std::optional<SongFileHead> parse(const QByteArray &bytes);
};

} // namespace orvel
