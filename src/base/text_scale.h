#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace orvel {

// The user's text size. Every view declares its sizes for the standard level
// and asks for them through fontSize() (fonts, symbols drawn as text) or
// scaled() (window minimum sizes), so one choice enlarges the whole
// application at once.
class TextScale : public QObject {
    Q_OBJECT

public:
    enum class Size { Standard, Large, XLarge };

    // The application's one instance over the user defaults; created on
    // first use, never destroyed.
    static TextScale &shared();

    // A separate instance over the given defaults; the application itself
    // only ever uses shared().
    explicit TextScale(std::shared_ptr<QSettings> defaults, QObject *parent = nullptr);
    ~TextScale() override;

    Size size() const { return m_size; }
    void setSize(Size size);

    // A standard-level size times the level's factor, unrounded.
    double scaled(double standardSize) const;
    // The same, rounded to whole points with halves away from zero.
    double fontSize(double standardSize) const;

    static double factor(Size size);
    static QString rawValue(Size size);
    static std::optional<Size> fromRawValue(const QString &raw);
    static QList<Size> allCases();

    static constexpr const char *kSettingsKey = "orvel.textScale";

Q_SIGNALS:
    void sizeChanged(orvel::TextScale::Size size);

private:
    std::shared_ptr<QSettings> m_defaults;
    Size m_size = Size::Standard;
};

} // namespace orvel

Q_DECLARE_METATYPE(orvel::TextScale::Size)
