#pragma once

#include <QString>

namespace orvel {

// Names made from a song's title that the file system takes: most file
// systems hold at most 255 bytes in one name, counted here in UTF-8 (the
// encoding file names take on Linux), and a name is only ever cut between
// user-perceived characters.
class FileNameFit {
  public:
    // The longest file name most file systems take, in bytes.
    static constexpr qsizetype kMaxBytes = 255;
    // Room kept for the number ("-9999", " 999", "_2") a clash of names may add.
    static constexpr qsizetype kNumberRoom = 5;

    static qsizetype bytes(const QString &text);

    // The direction embeddings, overrides and isolates (U+202A to U+202E,
    // U+2066 to U+2069): they reorder what follows them, so a listing would
    // show "abc<RLO>def.txt.rkproj" as "abcjorpkr.txt.fed", an extension the
    // file does not have. (Marks, which reorder nothing, are not among them.)
    static bool isDirectionControl(QChar unit);

    // The line and paragraph separators (U+2028, U+2029): no control
    // character, yet a listing breaks a name's line at them as at a line
    // feed, so "a<LS>b.rkproj" shows as two names.
    static bool isLineSeparator(QChar unit);

    // The longest start of `text` that fits `maxBytes`; empty when none does.
    static QString prefix(const QString &text, qsizetype maxBytes);

    // `stem` cut so that it, a clash's number and `extension` (without its
    // dot) fit one name.
    static QString stem(const QString &stem, const QString &extension);

    // `name` without its control characters (C0, DEL, C1), which a listing
    // shows oddly or not at all and which break line-based tools, without
    // the line and paragraph separators, which break its line too, and
    // without the direction embeddings, overrides and isolates (U+202A to
    // U+202E, U+2066 to U+2069), which make a listing show the name's end
    // in another order, a false extension included; then
    // `fallback` alone when what is left shows nothing (it is empty, or only
    // format characters such as zero-width spaces and white space), as the
    // name would otherwise be only its extension; `fallback` in front when
    // it starts with a dot, as it would be hidden in every folder listing;
    // else the name.
    static QString visible(const QString &name, const QString &fallback);

    // prefix() made visible(): the controls go before the cut, and when
    // nothing that shows fits, or what fits starts with a dot, the fallback
    // goes in front and the whole is cut again, so the result is never
    // empty, blank nor hidden while `maxBytes` holds the fallback's first
    // character.
    static QString visiblePrefix(const QString &text, qsizetype maxBytes, const QString &fallback);

    // `stem` cut as stem() does and made visible with `fallback`, then a dot
    // and `extension`.
    static QString name(const QString &stem, const QString &extension, const QString &fallback);
};

} // namespace orvel
