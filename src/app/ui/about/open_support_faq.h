#pragma once

namespace orvel {

// Opens the FAQ of the maker's support page, in the shown language, in the
// user's browser; does nothing when no address can be formed.
void openSupportFAQ();

} // namespace orvel
