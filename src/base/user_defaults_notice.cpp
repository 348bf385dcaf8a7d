/*
 * Turns a notice about the settings file into the lines a window shows. headline() and detail()
 * branch in the same order, on kind and then on keptAs, so both lines tell of the same outcome,
 * and detail() adds the cause through causeText().
 */
#include "base/user_defaults_notice.h"

#include "base/app_language.h"
#include "base/localized_text.h"

#include <QDir>

namespace orvel {

QString UserDefaultsNotice::headline() const
{
    // Tested before keptAs: an unwritten notice may have keptAs empty too, and would otherwise be
    // told as a file that could not be moved aside.
    if (kind == Kind::unwritten)
        return text("設定ファイルに書き込めないため、変えた設定が保存されていません");
    if (keptAs.isEmpty())
        return text("設定ファイルを読み込めず、別の名前で残すこともできなかったため、この回の設定は"
                    "保存されません");
    return text("設定ファイルを読み込めなかったため、初期設定で起動しました");
}

QString UserDefaultsNotice::detail() const
{
    const QString file = QDir::toNativeSeparators(path);
    if (kind == Kind::unwritten)
        return localizedFormat(QStringLiteral("ファイル「%@」に書き込めませんでした（%@）"), file,
                               causeText());
    if (keptAs.isEmpty())
        return localizedFormat(QStringLiteral("ファイル「%@」はそのままです（%@）"), file,
                               causeText());
    return localizedFormat(QStringLiteral("元のファイル「%@」は「%@」として残してあります（%@）"),
                           file, QDir::toNativeSeparators(keptAs), causeText());
}

QString UserDefaultsNotice::causeText() const
{
    // The table's key, or the system's own words, which no key translates.
    return cause == Cause::Unreadable
               ? reason
               : AppLanguage::shared().localized(BoundedFile::wordsFor(cause, reason));
}

} // namespace orvel
