/*
 * Decides whether typed feedback may be sent; canSend checks the length through isTooLong before
 * it trims for the blank test.
 */
#include "web/feedback_form_rule.h"

#include "base/unicode_text.h"

namespace orvel::FeedbackFormRule {

int byteCount(const QString &text)
{
    return int(text.toUtf8().size());
}

bool isTooLong(const QString &text)
{
    // Exactly 5000 bytes still pass; 1667 characters of 3 bytes make 5001 and do not.
    return byteCount(text) > kLimitBytes;
}

bool canSend(bool sending, const QString &text)
{
    if (sending || isTooLong(text))
        return false;
    return !UnicodeText::trimmedOfWhitespace(text).isEmpty();
}

} // namespace orvel::FeedbackFormRule
