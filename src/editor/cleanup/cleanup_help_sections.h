#pragma once
// What each fix of the automatic clean-up does, for the clean-up's help
// sheet: three sections of items, each with a detail and, for some, an
// example. Every text is a Japanese key, looked up where it is shown.
#include <QList>
#include <QString>

#include <optional>

namespace orvel {

struct CleanupHelpItem {
    QString title;
    QString detail;
    std::optional<QString> example;
};

struct CleanupHelpSection {
    QString title;
    QString icon; // symbol name
    QList<CleanupHelpItem> items;
};

// Lyrics (14 items), note structure (4), tempo and time signature (3).
QList<CleanupHelpSection> cleanupHelpSections();

// The introduction shown above the sections.
QString cleanupHelpIntroduction();

} // namespace orvel
