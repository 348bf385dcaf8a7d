#pragma once
// Shared set-up of the editing-model tests: a model over its own settings
// file, songs built from short note lists or track names, and a record of
// notifications.
#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace orvel::test {

inline NoteEvent note(int64_t tick, int64_t duration, int64_t pitch = 60, const QString &lyric = QStringLiteral("ら"))
{
    return NoteEvent(tick, duration, pitch, 100, lyric);
}

inline MusicTrack track(QList<NoteEvent> notes, bool muted = false)
{
    MusicTrack t;
    t.notes = std::move(notes);
    t.isMuted = muted;
    return t;
}

inline MusicDocument song(QList<MusicTrack> tracks)
{
    MusicDocument document;
    document.tracks = std::move(tracks);
    return document;
}

// A song of empty tracks with these names.
inline MusicDocument songOfTrackNames(const QStringList &names, const QString &title = {})
{
    MusicDocument document;
    document.title = title;
    document.tracks.clear();
    for (const QString &name : names) {
        MusicTrack t;
        t.name = name;
        document.tracks.append(t);
    }
    return document;
}

// Counts the notifications of each property, checking they come in
// before/after pairs.
class NotificationLog : public QObject
{
public:
    using Property = PianoRollViewModel::Property;

    explicit NotificationLog(PianoRollViewModel &model)
    {
        connect(&model, &PianoRollViewModel::propertyAboutToChange, this,
                [this](Property p) { m_pending.append(p); });
        connect(&model, &PianoRollViewModel::propertyChanged, this, [this](Property p) {
            EXPECT_FALSE(m_pending.isEmpty());
            if (!m_pending.isEmpty()) {
                EXPECT_EQ(m_pending.takeLast(), p);
            }
            m_changed.append(p);
        });
    }

    int count(Property p) const { return int(m_changed.count(p)); }
    bool any() const { return !m_changed.isEmpty(); }
    void clear() { m_changed.clear(); }

private:
    QList<Property> m_pending;
    QList<Property> m_changed;
};

class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")),
                                                 QSettings::IniFormat);
        m_voiceColors = std::make_unique<VoiceColorStore>(m_settings);
        m_model = std::make_unique<PianoRollViewModel>(m_settings, *m_voiceColors);
    }

    void TearDown() override
    {
        if (m_previousLanguage)
            AppLanguage::shared().setLanguage(*m_previousLanguage);
    }

    PianoRollViewModel &model() { return *m_model; }
    VoiceColorStore &voiceColors() { return *m_voiceColors; }

    // Texts that go through the interface language are checked in Japanese,
    // whatever the machine's locale; the choice is put back afterwards.
    void useJapanese()
    {
        if (!m_previousLanguage)
            m_previousLanguage = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }

    // A new model over the same settings file, as at the next start.
    std::unique_ptr<PianoRollViewModel> restartedModel()
    {
        m_settings->sync();
        auto fresh = std::make_shared<QSettings>(m_dir.filePath(QStringLiteral("defaults.ini")),
                                                 QSettings::IniFormat);
        return std::make_unique<PianoRollViewModel>(fresh);
    }

    QTemporaryDir m_dir;
    std::shared_ptr<QSettings> m_settings;
    std::unique_ptr<VoiceColorStore> m_voiceColors;
    std::unique_ptr<PianoRollViewModel> m_model;
    std::optional<AppLanguage::Lang> m_previousLanguage;
};

} // namespace orvel::test
