#include "editor/ui/toolbar/shortcuts_guide_view.h"

#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "editor/shortcut_guide_table.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orvel {

namespace {

// Key names joined by "+" with a break allowed after each "+" (a zero-width
// space), so a chord such as Ctrl+Shift+Z can wrap in its narrow box.
QString breakableKeys(const QString &keys)
{
    QString text = keys;
    text.replace(QLatin1Char('+'), QStringLiteral("+\u200B"));
    return text;
}

} // namespace

ShortcutsGuideView::ShortcutsGuideView(QWidget *parent) : QScrollArea(parent)
{
    setFixedSize(kWidth, kHeight);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidgetResizable(true);
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioPanel));
    content->setPalette(palette);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    auto *title = new StudioLabel(ShortcutGuideTable::title(), StudioLabel::Text::AsWritten, 15, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    title->setWordWrap(true);
    column->addWidget(title);
    for (const ShortcutGuideSection &section : ShortcutGuideTable::sections()) {
        auto *block = new QVBoxLayout;
        block->setSpacing(5);
        auto *heading = new StudioLabel(section.title, StudioLabel::Text::LookedUp, 13, StudioColor::StudioAccent);
        heading->setWeight(QFont::Bold);
        // Every line wraps, so the table never grows wider than the pane.
        heading->setWordWrap(true);
        block->addWidget(heading);
        block->addSpacing(1);
        for (const ShortcutGuideRow &row : section.rows) {
            auto *line = new QHBoxLayout;
            line->setSpacing(10);
            // The key's box is 90 wide at every size: a key written in
            // words, or a chord of key names at a large size, wraps inside
            // it, between words or after a "+".
            const auto keyText = [row] { return breakableKeys(row.shownKey()); };
            auto *key = new StudioLabel(keyText(), StudioLabel::Text::AsWritten, 15,
                                        StudioColor::StudioText);
            connect(&AppLanguage::shared(), &AppLanguage::languageChanged, key,
                    [key, keyText] { key->setSource(keyText()); });
            key->setWeight(QFont::DemiBold);
            key->setFamilyHint(QFont::Monospace);
            key->setFixedWidth(90);
            key->setWordWrap(true);
            key->setAlignment(Qt::AlignRight | Qt::AlignTop);
            auto *description =
                new StudioLabel(row.description, StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextSecondary);
            description->setWordWrap(true);
            line->addWidget(key, 0, Qt::AlignTop);
            line->addWidget(description, 1, Qt::AlignTop);
            block->addLayout(line);
        }
        column->addLayout(block);
    }
    column->addStretch(1);
    setWidget(content);
}

} // namespace orvel
