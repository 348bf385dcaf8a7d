#pragma once

#include "help/guide_content.h"
#include "help/guide_section.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace orvel {

class GuideDemoClock;

// The guide's page: twenty section blocks in page order, 28 points apart,
// each opened by its heading and followed by the blocks of its content
// file, then the footer's frame. Each block carries its section's raw value
// as its object name, so the window can scroll to it.
class OrvelHelpContentView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kBlockSpacing = 28;
    using ContentSource = std::function<GuideSectionContent(GuideSection)>;

    // Without a source the compiled-in content files are read.
    explicit OrvelHelpContentView(ContentSource source = {}, GuideDemoClock *clock = nullptr,
                                  QWidget *parent = nullptr);

    QWidget *block(GuideSection section) const { return m_blocks.value(section); }
    QWidget *footer() const { return m_footer; }
    // The footer's rows, centred, 12 points apart.
    QVBoxLayout *footerRows() const { return m_footerRows; }
    // Texts the sections list as shown as written in every language.
    QStringList asWritten() const { return m_asWritten; }

    // One block of a content file as its row.
    static QWidget *makeBlock(const GuideBlock &block, GuideDemoClock *clock);

  private:
    QHash<GuideSection, QWidget *> m_blocks;
    QWidget *m_footer = nullptr;
    QVBoxLayout *m_footerRows = nullptr;
    QStringList m_asWritten;
};

} // namespace orvel
