#include "app/ui/home/home_panel.h"

#include "base/app_language.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace orvel {

HomePanel::HomePanel(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QLatin1String(kIdentifier));
    // Looked up once: an open panel keeps the title it was made with.
    setWindowTitle(AppLanguage::shared().localized(QStringLiteral("Orvelへようこそ。")));
    setMinimumSize(kMinimumSize);
    setMaximumSize(kMaximumSize);
    resize(kInitialSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(this);
    layout->addWidget(content);
}

namespace {

// How long after the panel appears its frame still follows the decorations
// the window system reports: long enough for a window manager to frame it,
// short enough never to undo a move by the user.
constexpr qint64 kFramingMilliseconds = 1000;

QSize decorationSize(const QMargins &decorations)
{
    return {decorations.left() + decorations.right(), decorations.top() + decorations.bottom()};
}

} // namespace

void HomePanel::placeFrame(const QRect &frame, const QMargins &decorations)
{
    m_wantedFrame = frame;
    applyFrame(decorations);
}

void HomePanel::applyFrame(const QMargins &decorations)
{
    m_decorations = decorations;
    const QSize extra = decorationSize(decorations);
    setMinimumSize(kMinimumSize - extra);
    setMaximumSize(kMaximumSize - extra);
    resize(m_wantedFrame->size() - extra);
    // A window's position is its frame's.
    move(m_wantedFrame->topLeft());
}

bool HomePanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        m_shownFor.start();
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
        if (m_wantedFrame && windowHandle() && m_shownFor.isValid()) {
            if (m_shownFor.elapsed() > kFramingMilliseconds) {
                m_wantedFrame.reset();
                break;
            }
            const QMargins real = windowHandle()->frameMargins();
            if (real != m_decorations)
                applyFrame(real);
        }
        break;
    default:
        break;
    }
    return handled;
}

void HomePanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomePanel::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT closed();
}

} // namespace orvel
