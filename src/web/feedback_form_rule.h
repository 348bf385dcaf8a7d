#pragma once

#include <QString>

namespace orvel {

// The feedback form's limits: the text counts in UTF-8 bytes as typed,
// blanks at either end included.
namespace FeedbackFormRule {

inline constexpr int kLimitBytes = 5000;

int byteCount(const QString &text);
bool isTooLong(const QString &text);
// "送る" is enabled unless a send runs, the text is too long, or it is
// blank once trimmed; tested in that order.
bool canSend(bool sending, const QString &text);

} // namespace FeedbackFormRule

} // namespace orvel
