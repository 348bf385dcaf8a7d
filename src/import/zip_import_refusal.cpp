/*
 * Describes why an archive was refused and supplies the message for it. A factory for each reason
 * fills the fields its message needs and leaves the rest at their defaults. key() then gives the
 * message text and arguments() the values for its placeholders, so the two switches must agree on
 * the number, order and type of values for each kind.
 */
#include "import/zip_import_refusal.h"

namespace orvel {

ZipImportRefusal ZipImportRefusal::severalScores(int64_t count)
{
    ZipImportRefusal r;
    r.kind = Kind::SeveralScores;
    r.count = count;
    return r;
}

ZipImportRefusal ZipImportRefusal::damaged(const QString &fileName)
{
    ZipImportRefusal r;
    r.kind = Kind::Damaged;
    r.fileName = fileName;
    return r;
}

// The message says "or more", so a size rounded down to whole megabytes still reads correctly.
ZipImportRefusal ZipImportRefusal::tooLarge(const QString &fileName, int64_t megabytes)
{
    ZipImportRefusal r;
    r.kind = Kind::TooLarge;
    r.fileName = fileName;
    r.megabytes = megabytes;
    return r;
}

// Returns a default-constructed value, so this refusal depends on the default kind in the class
// definition.
ZipImportRefusal ZipImportRefusal::notZip()
{
    return ZipImportRefusal{};
}

ZipImportRefusal ZipImportRefusal::noScore()
{
    ZipImportRefusal r;
    r.kind = Kind::NoScore;
    return r;
}

QString ZipImportRefusal::key() const
{
    switch (kind) {
    case Kind::SeveralScores:
        return QStringLiteral("この .zip には楽譜のファイルが %d 本入っています。展開して、"
                              "開きたいファイルを1本選んでください。");
    case Kind::Damaged:
        return QStringLiteral("この .zip の中の「%@」は、壊れているか途中で切れているため、"
                              "読めませんでした。ダウンロードやコピーをし直してから開いてください。");
    case Kind::TooLarge:
        return QStringLiteral("この .zip の中の「%@」は、展開すると %d MB "
                              "以上になり、楽譜としては大きすぎるため開きませんでした。"
                              "中身が正しい楽譜か確かめてください。");
    case Kind::NotZip:
        return QStringLiteral("この .zip は開けませんでした。ファイルが壊れているか、ZIP "
                              "ではない可能性があります。ダウンロードやコピーをし直すか、"
                              "展開して中のファイルを開いてください。");
    case Kind::NoScore:
        return QStringLiteral("この .zip の中に、読める楽譜のファイルが見つかりませんでした。"
                              "展開して、中のファイルを開いてください。");
    }
    return {};
}

QList<FormatArg> ZipImportRefusal::arguments() const
{
    switch (kind) {
    case Kind::SeveralScores:
        return {FormatArg(static_cast<long long>(count))};
    case Kind::Damaged:
        return {FormatArg(fileName)};
    case Kind::TooLarge:
        // The name comes first because %@ stands before %d in the key.
        return {FormatArg(fileName), FormatArg(static_cast<long long>(megabytes))};
    case Kind::NotZip:
    case Kind::NoScore:
        return {};
    }
    return {};
}

} // namespace orvel
