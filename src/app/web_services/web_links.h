#pragma once

#include "base/app_language.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// The web addresses the application links to. The maker's pages exist once
// per shown language; the NEUTRINO site (an outside party's) has one root.
namespace WebLinks {

// The only places the site roots are written. Each ends in "/".
inline constexpr const char *kMakerSiteRoot = "https://corvane.example/";
inline constexpr const char *kNeutrinoSiteRoot = "https://studio-neutrino.com/";
// The outside sites the About window's voice credits link to. Placeholders
// until the real addresses are confirmed with their owners.
inline constexpr const char *kVoicePublisherSiteRoot = "https://voice-publisher.example/";
inline constexpr const char *kCharacterSiteRoot = "https://character.example/";
// NEUTRINO's licence agreement document, which the terms summary cites.
// A placeholder until the address is confirmed on NEUTRINO's site.
inline constexpr const char *kNeutrinoAgreementURL = "https://studio-neutrino.com/eula.pdf";

// "ja", "en", "zh-Hans" or "ko"; System counts as Japanese.
QString languageSegment(AppLanguage::Lang shown);

std::optional<QUrl> supportFAQURL(AppLanguage::Lang shown);
QUrl productPageURL(AppLanguage::Lang shown);

} // namespace WebLinks

// The FAQ section of the maker's support page in the shown language, or
// nothing when no address can be formed.
std::optional<QUrl> supportFAQURL();

// The product's page on the maker's site in the shown language.
QUrl productPageURL();

// The root of the NEUTRINO web site.
QUrl neutrinoSiteURL();

// NEUTRINO's FAQ page (the path /faq/ on its site), or nothing when no
// address can be formed.
std::optional<QUrl> neutrinoFAQURL();

} // namespace orvel
