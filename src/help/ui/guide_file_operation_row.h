#pragma once

#include <QStringList>
#include <QWidget>

namespace orvel {

class StudioLabel;

// One operation of the File menu in the guide: its title in a column that
// follows the text size, its shortcut in a column shared with the other
// rows beside it, and its description. The description goes through
// GuideFileOperationText, so a sentence naming the formats that lose their
// tempo changes shows only when there are such formats.
class GuideFileOperationRow : public QWidget {
    Q_OBJECT

  public:
    GuideFileOperationRow(const QString &title, const QString &shortcut,
                          const QString &description, QWidget *parent = nullptr);
    // With the names of the formats that keep only their first tempo given
    // (the guide passes firstTempoOnlyFormats()).
    GuideFileOperationRow(const QString &title, const QString &shortcut,
                          const QString &description, const QStringList &firstTempoOnly,
                          QWidget *parent = nullptr);

    static constexpr double kTitleWidth = 160;
    // The narrowest shortcut column, wide enough for three glyphs.
    static constexpr int kMinimumShortcutWidth = 44;

    // Gives this row and the rows beside it under the same parent one
    // shortcut column, as wide as the widest of their shortcuts.
    void alignShortcutColumn();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    int shortcutTextWidth() const;
    void showDescription();

    QString m_description;
    QStringList m_firstTempoOnly;
    StudioLabel *m_shortcut = nullptr;
    StudioLabel *m_detail = nullptr;
};

} // namespace orvel
