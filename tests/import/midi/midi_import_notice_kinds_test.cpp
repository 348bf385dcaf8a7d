/*
 * Gathers the texts that MIDI import and export can show, then looks each up in the shared
 * translation table for English, Chinese and Korean.
 */
#include "import/midi/midi_import_notice_kinds.h"

#include "base/translation_table.h"
#include "import/midi/midi_parse_error.h"
#include "import/midi/midi_write_error.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Every text the MIDI reader and writer show needs a row in the translation
// table, or other interface languages would fall back to Japanese.
TEST(MIDIImportNoticeKindsTest, EveryShownTextIsTranslated)
{
    QStringList keys;
    for (const ImportNoticeKind &kind : MIDIImportNoticeKinds::all()) {
        keys.append(kind.message);
        if (kind.detail)
            keys.append(*kind.detail);
        keys += kind.buttons;
    }
    using P = MIDIParseError::Kind;
    // Error kinds are listed by hand, here and for the writer below, so a new kind is checked once
    // it is added to these lists. Notice kinds come from all() and need no such step.
    for (P kind : {P::invalidHeader, P::unsupportedFormat, P::unexpectedEOF, P::noNotes})
        keys.append(MIDIParseError{kind}.key());
    using W = MIDIWriteError::Kind;
    for (W kind : {W::tooManyTracks, W::numeratorOutOfRange, W::tickOutOfRange, W::textTooLong,
                   W::trackTooLarge}) {
        MIDIWriteError error;
        error.kind = kind;
        keys.append(error.key());
    }
    for (const char *text :
         {"伴奏（和音から移した音）", "元の線", "ピッチベンド", "モジュレーション"})
        keys.append(QString::fromUtf8(text));

    const TranslationTable &table = TranslationTable::shared();
    // Missing texts are collected rather than failed one by one, so a single run names them all.
    // One absent language is enough to put a text here.
    QStringList missing;
    for (const QString &key : std::as_const(keys)) {
        if (!table.text(key, AppLanguage::Lang::En) || !table.text(key, AppLanguage::Lang::Zh) ||
            !table.text(key, AppLanguage::Lang::Ko))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace orvel
