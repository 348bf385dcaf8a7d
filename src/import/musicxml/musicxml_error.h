#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace orvel {

// Why a MusicXML file could not be imported. Problems the importer can
// repair never become errors; they become import notices instead.
struct MusicXMLError {
    enum class Kind {
        DurationOutOfRange,
        DurationUnreadable,
        DivisionsUnreadable,
        BrokenXML,
        TooManyMeasures,
        NoNotes,
        NotXML,
        MxlUnzipFailed,
        MxlNoScore,
        TooManyNotes, // the shared note limit of every importer
        TooManyTracks, // the shared track limit, met before the notices are built
        FileUnreadable,
        UnfoldedTooLarge, // repeats played out would make the text too large
    };

    Kind kind = Kind::BrokenXML;
    QString value;     // the offending element text (value errors)
    QString measure;   // the measure label (value errors)
    int64_t line = 0;  // broken XML
    int64_t limit = 0; // too many measures
    QString fileError; // the file system's own words (unreadable file)

    static MusicXMLError valueError(Kind kind, const QString &value, const QString &measure);
    static MusicXMLError brokenXML(int64_t line);
    static MusicXMLError plain(Kind kind);

    // The Japanese key, to be translated before its placeholders are filled.
    QString key() const;
    // The placeholder values in order: "%@" texts or the "%d" number.
    QStringList arguments() const;
    // The key with its placeholders filled (untranslated).
    QString text() const;
    // The key translated into the interface language, then filled.
    QString localizedText() const;

    // A value shown in a message: trimmed, and cut to 19 characters and "…"
    // when it has 21 characters or more.
    static QString shownValue(const QString &value);
};

} // namespace orvel
