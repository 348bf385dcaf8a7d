#include "base/ui/clear_layout.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

// A refilled card shows only its new lines: the old ones leave sight at
// once, and are deleted when the event that asked for the refill is done.
TEST(ClearLayoutTest, TheOldWidgetsLeaveSightAtOnceAndGoLater)
{
    QWidget card;
    auto *column = new QVBoxLayout(&card);
    auto *inner = new QHBoxLayout;
    column->addLayout(inner);
    QPointer<QLabel> line = new QLabel(QStringLiteral("Checking…"));
    QPointer<QLabel> nested = new QLabel(QStringLiteral("In a row"));
    column->addWidget(line);
    inner->addWidget(nested);
    card.show();
    ASSERT_TRUE(line->isVisible());

    clearLayout(column);
    EXPECT_EQ(column->count(), 0);
    ASSERT_TRUE(line && nested) << "deleted only after the current event";
    EXPECT_FALSE(line->isVisible());
    EXPECT_FALSE(nested->isVisible());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(line);
    EXPECT_FALSE(nested);
}

} // namespace
