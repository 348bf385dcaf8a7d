#pragma once
#include <QString>

namespace orvel {

// Whether NEUTRINO can read a lyric: all of it, none of it, part of it (with
// the part read and the rest), or nothing is left after normalisation.
class LyricReadability {
public:
    enum class Kind { Readable, Empty, Unreadable, PartlyReadable };

    static LyricReadability readable() { return LyricReadability(Kind::Readable); }
    static LyricReadability empty() { return LyricReadability(Kind::Empty); }
    static LyricReadability unreadable() { return LyricReadability(Kind::Unreadable); }
    static LyricReadability partlyReadable(QString read, QString rest)
    {
        LyricReadability value(Kind::PartlyReadable);
        value.m_read = std::move(read);
        value.m_rest = std::move(rest);
        return value;
    }

    Kind kind() const { return m_kind; }
    // Only a partly readable lyric carries these; empty otherwise.
    const QString &read() const { return m_read; }
    const QString &rest() const { return m_rest; }

    friend bool operator==(const LyricReadability &, const LyricReadability &) = default;

private:
    explicit LyricReadability(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    QString m_read;
    QString m_rest;
};

} // namespace orvel
