#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// The one colour of each NEUTRINO voice, shown by every track the voice
// sings. The user may choose a voice's colour (kept across runs in the user
// defaults); otherwise the installed voices get distinct colours from a
// palette of ten, and a voice the store was never told about still gets a
// stable colour from a hash of its name. Main thread only.
class VoiceColorStore : public QObject {
    Q_OBJECT

  public:
    static constexpr const char *kSettingsKey = "orvel.voice.colors";
    static constexpr int kPaletteSize = 10;

    // Loads the user's colours from `defaults` (none when the stored value is
    // not a map of texts); writes nothing. Without defaults nothing is kept.
    explicit VoiceColorStore(std::shared_ptr<QSettings> defaults, QObject *parent = nullptr);
    ~VoiceColorStore() override;

    // The application's store over the user defaults, made on first use.
    static VoiceColorStore &shared();

    // The ten automatic colours: base colours with their chroma halved.
    static const QStringList &palette();
    // 32-bit FNV-1a of the name's UTF-8 bytes, modulo the palette size.
    static int paletteIndex(const QString &name);
    // Distinct slots for the first ten names in sorted order (a name keeps
    // its hash slot unless an earlier name took it); from the eleventh on,
    // the slot is the position modulo ten. Independent of the given order.
    static QHash<QString, QString> assignColors(const QStringList &names);

    // The installed voices; a different list recomputes the automatic colours.
    const QStringList &characterNames() const { return m_characterNames; }
    void setCharacterNames(QStringList names);
    const QHash<QString, QString> &overrides() const { return m_overrides; }
    const QHash<QString, QString> &assigned() const { return m_assigned; }

    // None for the empty name; otherwise the user's colour, else the
    // automatic one, else the hash colour.
    std::optional<QString> colorHex(const QString &voice) const;
    // Stores the user's colour as given and writes all of them; nothing for
    // the empty name or a colour already stored.
    void setOverride(const QString &color, const QString &voice);
    // Back to the automatic colour; nothing when the voice has no user colour.
    void removeOverride(const QString &voice);

  Q_SIGNALS:
    void characterNamesChanged();
    void overridesChanged();
    void assignedChanged();

  private:
    void storeOverrides(QHash<QString, QString> overrides);

    std::shared_ptr<QSettings> m_defaults;
    QStringList m_characterNames;
    QHash<QString, QString> m_overrides;
    QHash<QString, QString> m_assigned;
};

} // namespace orvel
