#pragma once

#include <QList>
#include <QString>

namespace orvel {

class AppLanguage;

// The summary of NEUTRINO's terms of use as the terms page shows it, top to
// bottom, with every text already in the shown language. The titled
// sections are data compiled into the program (":/data/help/terms.json");
// the surrounding lines are fixed here.
namespace TermsSummary {

struct Section {
    QString title; // Japanese, its own lookup key
    QString body;  // Japanese, its own lookup key unless bodyTranslated is false
    bool bodyTranslated = true;
};

struct Item {
    enum class Kind { Note, Section, Remark, Source, Warning, Contact, Closing };
    Kind kind;
    QString title; // sections only
    QString text;
};

// The compiled-in sections in page order; empty (with a warning) when the
// data cannot be read.
QList<Section> sections();
QList<Section> parseSections(const QByteArray &json, QString *error = nullptr);

// The page's items for `language`: the note on language comes first only
// when the shown language is not Japanese.
QList<Item> items(const AppLanguage &language);

// Never translated: the edition of the agreement the summary was made from
// and the day it was checked.
inline constexpr const char *kEdition = "2026/08/21";
inline constexpr const char *kCheckedOn = "2026-08-23";

// The contact block, shown as written in every language.
QString contactBlock();

inline constexpr const char *kResourcePath = ":/data/help/terms.json";

} // namespace TermsSummary

} // namespace orvel
