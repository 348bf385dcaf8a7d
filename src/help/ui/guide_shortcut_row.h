#pragma once

#include "help/guide_shortcut.h"
#include "help/ui/rounded_box.h"

namespace orvel {

class StudioLabel;

// One shortcut on a shaded strip: its keys, as written, in a column of the
// width the table gives every row, then the action in the interface
// language, wrapping within the rest of the row.
class GuideShortcutRow : public RoundedBox {
    Q_OBJECT

  public:
    static constexpr int kKeysPadding = 8;
    static constexpr int kMinimumKeysWidth = 90;

    explicit GuideShortcutRow(const GuideShortcut &shortcut, QWidget *parent = nullptr);

    const GuideShortcut &shortcut() const { return m_shortcut; }
    StudioLabel *keysLabel() const { return m_keys; }
    StudioLabel *actionLabel() const { return m_action; }

    // The keys text's width in its current font.
    int keysTextWidth() const;
    // The keys column's width, without its padding.
    void setKeysWidth(int width);

  private:
    GuideShortcut m_shortcut;
    StudioLabel *m_keys;
    StudioLabel *m_action;
};

} // namespace orvel
