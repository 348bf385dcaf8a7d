#pragma once

#include "base/studio_palette.h"

#include <QString>
#include <QWidget>

#include <optional>

namespace orvel {

// What an empty list shows instead of rows: a large symbol, a title and an
// optional subtitle, centred in the space left.
class EmptyStateView : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString symbol;
        StudioColor symbolColor = StudioColor::StudioTextTertiary;
        QString title;                   // as shown
        std::optional<QString> subtitle; // as shown
        double subtitleSize = 13;
    };

    explicit EmptyStateView(QWidget *parent = nullptr);

    void setContent(Content content);
    const Content &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Content m_content;
};

} // namespace orvel
