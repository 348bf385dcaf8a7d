#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// What the editor asks of its user modally: the three-button warnings, the
// busy alert, the open and save panels and the replace question. The editor
// view implements it with message boxes and file dialogs; every text arrives
// already in the interface language. Main thread only; each call returns
// once the user has answered.
class UserPrompts {
  public:
    virtual ~UserPrompts() = default;

    // A warning with three buttons, shown in this order: the first goes on
    // after doing something ("保存して開く"), the second goes on as things are
    // ("保存せず開く"), the third is the cancel button (also Escape).
    struct ThreeWayWarning {
        QString message;
        QString informativeText;
        QString firstButton;
        QString secondButton;
        QString cancelButton;
    };
    enum class ThreeWayAnswer { first, second, cancel };
    virtual ThreeWayAnswer askThreeWay(const ThreeWayWarning &warning) = 0;

    // The warning that a command waits for the synthesis: one button. The
    // editor calls it one turn of the event loop after refusing, never from
    // inside the refused command.
    struct BusyAlert {
        QString message;
        QString informativeText;
        QString button;
    };
    virtual void showBusyAlert(const BusyAlert &alert) = 0;

    // An open or save panel for one file.
    struct FilePanel {
        QString message;            // the line above the files
        QString prompt;             // the accepting button; empty: the dialog's own
        QStringList nameFilters;    // "MusicXML (*.musicxml)"; the first is chosen
        QString proposedName;       // save panels: the file name to start with
        QString defaultSuffix;      // save panels: added when the name has no extension
    };
    // The chosen file's absolute path, or none when the user cancelled.
    virtual std::optional<QString> chooseFileToOpen(const FilePanel &panel) = 0;
    // The save panel asks itself before replacing the file it names.
    virtual std::optional<QString> chooseFileToSave(const FilePanel &panel) = 0;

    // Whether to replace an existing file the save panel did not name (the
    // editor changed the chosen name's extension).
    virtual bool confirmReplace(const QString &path) = 0;

    // Brings the question or panel these prompts have open, if any, to the
    // front of its window, which comes forward too: a request that cannot
    // go on while it is open is answered so.
    virtual void bringOpenPromptToFront() {}

    // --- The file types of the panels, as name filters -------------------------
    // Songs and scores: all of them together, then the song type, XML,
    // MusicXML and each extension the readers know (mid, midi, kar, smf, ust,
    // svp, vsqx, vpr, ppsf, tssln, ccs, ccst, ustx), then every file.
    static QStringList songAndScoreFilters();
    // The song type only (.rkproj).
    static QStringList songFilters();
    // What a file mixdown reads: XML, MusicXML, compressed MusicXML.
    static QStringList musicXMLReadFilters();
    // The uncompressed MusicXML the export writes.
    static QStringList musicXMLWriteFilters();
    // Standard MIDI files, then every file.
    static QStringList midiFilters();
};

} // namespace orvel
