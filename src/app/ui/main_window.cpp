/*
 * Builds a main window with a menu bar, a fixed toolbar and a centred column of labels in place of
 * an editor. The labels are made once in the constructor; later only the pending-file part
 * changes, through setPendingFiles(), which stores the list and lets refreshPending() bring the
 * labels in line with it.
 */
#include "app/ui/main_window.h"

#include "app/ui/app_menu_bar.h"
#include "app/ui/orvel_logo.h"
#include "base/app_language.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"

#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvel {

MainWindow::MainWindow(const MenuCommands &commands, QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvel"));
    resize(kDefaultWidth, kDefaultHeight);
    m_menus = new AppMenuBar(menuBar(), commands);

    auto *toolbar = addToolBar(QStringLiteral("Orvel"));
    toolbar->setObjectName(QStringLiteral("mainToolbar"));
    toolbar->setMovable(false);
    toolbar->addWidget(new OrvelLogo(18, toolbar));
    auto *name = new StudioLabel(QStringLiteral("Orvel"), StudioLabel::Text::AsWritten, 13,
                                 StudioColor::StudioText, toolbar);
    name->setWeight(QFont::Bold);
    toolbar->addWidget(name);

    auto *empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(empty);
    column->setSpacing(8);
    // The spare height is split 1 to 2 between this stretch and the one after the labels: 300
    // spare pixels give 100 above and 200 below, so the group sits a little above the middle.
    column->addStretch(1);
    column->addWidget(new OrvelLogo(84, empty), 0, Qt::AlignHCenter);
    auto *title = new StudioLabel(QStringLiteral("曲の編集画面はまだこの版に入っていません"),
                                  StudioLabel::Text::LookedUp, 20, StudioColor::StudioText, empty);
    title->setWeight(QFont::DemiBold);
    auto *detail = new StudioLabel(
        QStringLiteral("メニューのうち、まだ使えない項目は淡く表示され、理由が添えられています。"),
        StudioLabel::Text::LookedUp, 13, StudioColor::StudioTextTertiary, empty);
    m_pendingTitle =
        new StudioLabel(QStringLiteral("編集画面で開くのを待っているファイル"),
                        StudioLabel::Text::LookedUp, 12, StudioColor::StudioTextTertiary, empty);
    m_pendingTitle->setWeight(QFont::Bold);
    m_pendingList = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12,
                                    StudioColor::StudioTextSecondary, empty);
    for (StudioLabel *label : {title, detail, m_pendingTitle, m_pendingList}) {
        label->setAlignment(Qt::AlignHCenter);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    column->addStretch(2);
    setCentralWidget(empty);

    // Starts from the current palette and replaces only the Window role, so the other colours
    // stay. It is called once directly because the signal reports only later changes.
    const auto recolour = [this] {
        QPalette p = palette();
        p.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        setPalette(p);
    };
    recolour();
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, recolour);
    // The list is still empty here, so this hides the heading and the list from the start.
    refreshPending();
}

void MainWindow::setPendingFiles(const QStringList &paths)
{
    // Replaces the earlier list instead of adding to it; an empty list hides both labels again.
    m_pending = paths;
    refreshPending();
}

void MainWindow::refreshPending()
{
    m_pendingTitle->setVisible(!m_pending.isEmpty());
    m_pendingList->setVisible(!m_pending.isEmpty());
    // One label shows all the paths, one to a line: "/a" and "/b" become "/a\n/b".
    m_pendingList->setSource(m_pending.join(QLatin1Char('\n')));
}

} // namespace orvel
