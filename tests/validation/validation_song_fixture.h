/*
 * Builds scores in memory and runs the validation on them. The builder functions nest, so a test
 * can write a whole song as one expression, and fields without a parameter keep their defaults
 * until the test sets them on the result. The fixture class prepares language and voice ranges
 * around each test, then offers helpers that run the check and narrow its result down to one
 * category or to the button labels.
 */
#pragma once
// Small songs for the score check tests: notes and tracks written inline,
// checked in Japanese with no NEUTRINO folder configured, so every voice
// range comes from the built-in table or the default.
#include "model/japanese_language_fixture.h"
#include "model/music_document.h"
#include "model/validation_issue.h"
#include "validation/voice_range.h"

#include <QString>

#include <algorithm>

namespace orvel::test {

inline NoteEvent note(int64_t tick, int64_t duration, const char *lyric, int64_t pitch = 60)
{
    NoteEvent n;
    n.tick = tick;
    n.duration = duration;
    n.pitch = pitch;
    n.lyric = QString::fromUtf8(lyric);
    return n;
}

// An empty voice name stands for a track without a voice, which matters to the check when it
// decides which tracks are sung.
inline MusicTrack track(QList<NoteEvent> notes, const char *voice = "", bool muted = false)
{
    MusicTrack t;
    t.notes = std::move(notes);
    t.characterName = QString::fromUtf8(voice);
    t.isMuted = muted;
    return t;
}

inline MusicDocument song(QList<MusicTrack> tracks)
{
    MusicDocument d;
    d.tracks = std::move(tracks);
    return d;
}

class ValidationFixture : public JapaneseLanguageFixture {
protected:
    void SetUp() override
    {
        JapaneseLanguageFixture::SetUp();
        // Runs after the language setup, with both paths empty.
        VoiceRange::configure(QString(), QString());
    }
    void TearDown() override
    {
        // The voice range settings are shared state outside the fixture, so they are reset here
        // for later tests, in the reverse order of SetUp.
        VoiceRange::resetForTesting();
        JapaneseLanguageFixture::TearDown();
    }

    static QList<ValidationIssue> check(const MusicDocument &d, qsizetype current = 0, bool ignores = false)
    {
        return ValidationIssue::validate(d, current, ignores);
    }

    // Copying keeps the relative order, so tests can index into the result and still rely on the
    // sorting of the full list.
    static QList<ValidationIssue> ofCategory(const QList<ValidationIssue> &issues, ValidationIssue::Category c)
    {
        QList<ValidationIssue> result;
        std::copy_if(issues.cbegin(), issues.cend(), std::back_inserter(result),
                     [c](const ValidationIssue &i) { return i.category == c; });
        return result;
    }

    static QStringList labels(const ValidationIssue &issue)
    {
        QStringList result;
        for (const auto &s : issue.suggestions)
            result.append(s.label);
        return result;
    }
};

// A function, not the string prefix of the same name: the parenthesis between u8 and the quote
// keeps the compiler from reading it as a literal prefix.
inline QString u8(const char *text) { return QString::fromUtf8(text); }

} // namespace orvel::test
