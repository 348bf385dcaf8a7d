/*
 * Builds a fixed-width panel that edits the manager's autosave settings and reports how autosaving
 * is going. The manager holds the values: an edit copies its settings, changes one field and hands
 * the copy back, and refresh() reads what is shown from the manager again. The manager's change
 * signals lead to that same refresh(). While refresh() writes into the two input fields,
 * m_refreshing is set, so that their change signals are not taken for edits and sent back to the
 * manager.
 */
#include "app/ui/autosave/auto_save_settings_view.h"

#include "app/autosave/auto_save_manager.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/localized_text.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace orvel {
namespace {

// There is no default case: a value outside the listed ones ends in the empty string, so an
// interval added to the enum needs its own case here to get a label in the picker.
QString intervalLabel(AutoSaveSettings::Interval interval)
{
    switch (interval) {
    case AutoSaveSettings::Interval::off:
        return text("オフ");
    case AutoSaveSettings::Interval::sec30:
        return text("30秒ごと");
    case AutoSaveSettings::Interval::min1:
        return text("1分ごと");
    case AutoSaveSettings::Interval::min3:
        return text("3分ごと");
    case AutoSaveSettings::Interval::min5:
        return text("5分ごと");
    case AutoSaveSettings::Interval::min10:
        return text("10分ごと");
    }
    return {};
}

// A bold accent caption with its symbol in front.
QWidget *groupCaption(const QString &symbol, const QString &caption, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *icon = new SymbolLabel(symbol, 13, SettingsPalette::kAccent, row);
    auto *label = new StudioLabel(caption, StudioLabel::Text::AsWritten, 13, SettingsPalette::kAccent, row);
    label->setWeight(QFont::Bold);
    // The popover keeps its width; a long caption takes a second line.
    label->setWordWrap(true);
    // The caption takes the spare width. Top alignment keeps the symbol level with the caption's
    // first line when it wraps.
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

AutoSaveSettingsView::AutoSaveSettingsView(AutoSaveManager &autoSave, QWidget *parent)
    : QWidget(parent), m_autoSave(autoSave)
{
    setFixedWidth(280);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto *title = new StudioLabel(text("オートセーブ設定"), StudioLabel::Text::AsWritten, 15,
                                  SettingsPalette::kTextPrimary, this);
    title->setWeight(QFont::DemiBold);
    column->addWidget(title);

    auto *intervalGroup = new QVBoxLayout;
    intervalGroup->setSpacing(6);
    intervalGroup->addWidget(groupCaption(QStringLiteral("clock"), text("保存間隔"), this));
    m_interval = new QComboBox(this);
    m_interval->setFixedWidth(160);
    // Each item carries its interval as an int, which the change handler reads and refresh()
    // searches for, so the order of the items is free. Adding to the empty box already makes the
    // first item current; that stores nothing because the signals are connected further down.
    for (const AutoSaveSettings::Interval interval : AutoSaveSettings::allIntervals())
        m_interval->addItem(intervalLabel(interval), static_cast<int>(interval));
    intervalGroup->addWidget(m_interval);
    column->addLayout(intervalGroup);

    auto *generationsGroup = new QVBoxLayout;
    generationsGroup->setSpacing(6);
    generationsGroup->addWidget(
        groupCaption(QStringLiteral("archivebox"), text("最大世代数（自動保存のみ）"), this));
    m_generations = new QSpinBox(this);
    // Wider than the stored range so that a typed 0 or 5000 arrives here to
    // be held to the range, instead of being refused by the field.
    m_generations->setRange(-999'999, 999'999);
    // A step may leave the stored range: from 3, one step down gives -2, which commitGenerations()
    // raises to the minimum.
    m_generations->setSingleStep(5);
    // The value is reported once typing ends, by Enter or loss of focus. With tracking on, typing
    // 150 would store 1 and 15 on the way.
    m_generations->setKeyboardTracking(false);
    m_generations->setFixedWidth(90);
    generationsGroup->addWidget(m_generations);
    auto *note = new StudioLabel(text("手動スナップショットは制限の対象外で、削除されません。"),
                                 StudioLabel::Text::AsWritten, 12, SettingsPalette::kTextSecondary, this);
    note->setWordWrap(true);
    generationsGroup->addWidget(note);
    column->addLayout(generationsGroup);

    m_lastSave = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, SettingsPalette::kTextTertiary, this);
    m_error = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, SettingsPalette::kError, this);
    m_error->setWordWrap(true);
    column->addWidget(m_lastSave);
    column->addWidget(m_error);

    // A negative index means that no item is current, so there is no interval to store. Starting
    // from the manager's present settings keeps the generation count unchanged.
    connect(m_interval, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_refreshing || index < 0)
            return;
        AutoSaveSettings settings = m_autoSave.settings();
        settings.interval = static_cast<AutoSaveSettings::Interval>(m_interval->itemData(index).toInt());
        m_autoSave.setSettings(settings);
    });
    connect(m_generations, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_refreshing)
            commitGenerations(value);
    });
    connect(&m_autoSave, &AutoSaveManager::settingsChanged, this, &AutoSaveSettingsView::refresh);
    connect(&m_autoSave, &AutoSaveManager::lastSaveDateChanged, this, &AutoSaveSettingsView::refresh);
    connect(&m_autoSave, &AutoSaveManager::lastSaveErrorChanged, this, &AutoSaveSettingsView::refresh);
    refresh();
}

// A typed 0 is stored as 1, and 5000 as 1000. The refresh() at the end does not rely on a signal
// from the manager: with 1000 already stored, a typed 5000 leaves the settings equal, yet the
// field still has to go back to 1000.
void AutoSaveSettingsView::commitGenerations(qint64 value)
{
    AutoSaveSettings settings = m_autoSave.settings();
    settings.maxGenerations = int(std::clamp<qint64>(value, AutoSaveSettings::kMinGenerations,
                                                     AutoSaveSettings::kMaxGenerations));
    m_autoSave.setSettings(settings);
    refresh();
}

void AutoSaveSettingsView::refresh()
{
    m_refreshing = true;
    const AutoSaveSettings &settings = m_autoSave.settings();
    // findData() gives -1 for an interval that is not in the list, which leaves the picker with no
    // current item.
    m_interval->setCurrentIndex(m_interval->findData(static_cast<int>(settings.interval)));
    m_generations->setValue(settings.maxGenerations);
    m_refreshing = false;

    const std::optional<QDateTime> &last = m_autoSave.lastSaveDate();
    m_lastSave->setVisible(last.has_value());
    if (last) {
        // The date formatter takes a whole snapshot, so this one exists just to carry the date.
        AutoSaveSnapshot probe;
        probe.date = *last;
        m_lastSave->setSource(AppLanguage::shared().localizedFormat(
            QStringLiteral("最後の自動保存: %@"), {FormatArg(autoSaveDateText(probe, now()))}));
    }
    const std::optional<QString> &error = m_autoSave.lastSaveError();
    m_error->setVisible(error.has_value());
    if (error)
        m_error->setSource(
            AppLanguage::shared().localizedFormat(QStringLiteral("自動保存できていません: %@"), {FormatArg(*error)}));
}

void AutoSaveSettingsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(SettingsPalette::kSurface));
}

} // namespace orvel
