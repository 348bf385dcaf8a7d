/*
 * Hands the support FAQ's address to the desktop, provided supportFAQURL returns one.
 */
#include "app/ui/about/open_support_faq.h"

#include "app/web_services/web_links.h"

#include <QDesktopServices>

namespace orvel {

void openSupportFAQ()
{
    if (const auto url = supportFAQURL())
        QDesktopServices::openUrl(*url);
}

} // namespace orvel
