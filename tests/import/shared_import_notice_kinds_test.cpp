/*
 * Gathers the texts of the shared import notices, the zip refusals and the general import errors,
 * and looks each one up in the shared translation table. The shown text is itself the lookup key,
 * so rewording it without changing its table row fails here. Notice kinds arrive through all(),
 * but refusals and errors are listed by hand, so a new one must be added to its list to be
 * covered.
 */
#include "import/score_import_error.h"
#include "import/shared_import_notice_kinds.h"
#include "import/zip_import_refusal.h"

#include "base/translation_table.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Every text the import dispatch shows must have a row in the translation
// table, or other interface languages would fall back to Japanese.
TEST(SharedImportNoticeKindsTest, EveryShownTextIsTranslated)
{
    QStringList keys;
    for (const ImportNoticeKind &kind : SharedImportNoticeKinds::all()) {
        keys.append(kind.message);
        if (kind.detail)
            keys.append(*kind.detail);
        keys += kind.buttons;
    }
    using R = ZipImportRefusal;
    for (const R &refusal : {R::severalScores(2), R::damaged({}), R::tooLarge({}, 1), R::notZip(),
                             R::noScore()})
        keys.append(refusal.key());
    for (const ScoreImportError &error :
         {ScoreImportError::fileUnreadable({}, {}), ScoreImportError::songFileUnreadable({}),
          ScoreImportError::notSupportedYet({}), ScoreImportError::temporaryFile({})})
        keys.append(error.key);

    const TranslationTable &table = TranslationTable::shared();
    QStringList missing;
    for (const QString &key : keys) {
        // One missing language is enough to report the text.
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    // Several kinds can share a text, such as a button, and the failure message should name it
    // once.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvel
