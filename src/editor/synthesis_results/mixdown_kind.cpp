/*
 * Gives each kind of mixdown a fixed text form, a menu title and two traits that callers can test.
 * Reading a raw value back compares it with rawValue() of each entry of allMixdownKinds(), so a
 * new kind has to join that list as well as both switches, or its text would not be recognised.
 */
#include "editor/synthesis_results/mixdown_kind.h"

#include "base/app_language.h"

namespace orvel {

QList<MixdownKind> allMixdownKinds()
{
    return {MixdownKind::allTracks, MixdownKind::selectedTrack, MixdownKind::rangeAllTracks,
            MixdownKind::rangeSelectedTrack, MixdownKind::fromFile};
}

// Kept apart from the translated menu title, so the value is the same in every language; changing
// a string here makes values written earlier unreadable.
QString rawValue(MixdownKind kind)
{
    switch (kind) {
    case MixdownKind::allTracks:
        return QStringLiteral("allTracks");
    case MixdownKind::selectedTrack:
        return QStringLiteral("selectedTrack");
    case MixdownKind::rangeAllTracks:
        return QStringLiteral("rangeAllTracks");
    case MixdownKind::rangeSelectedTrack:
        return QStringLiteral("rangeSelectedTrack");
    case MixdownKind::fromFile:
        return QStringLiteral("fromFile");
    }
    return {};
}

std::optional<MixdownKind> mixdownKindFromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive: "AllTracks" gives none.
    for (MixdownKind kind : allMixdownKinds())
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString menuTitle(MixdownKind kind)
{
    switch (kind) {
    case MixdownKind::allTracks:
        return AppLanguage::shared().localized(QStringLiteral("すべてのトラックをミックスダウン"));
    case MixdownKind::selectedTrack:
        return AppLanguage::shared().localized(
            QStringLiteral("選択中のトラックだけをミックスダウン"));
    case MixdownKind::rangeAllTracks:
        return AppLanguage::shared().localized(
            QStringLiteral("選択区間のすべてのトラックをミックスダウン"));
    case MixdownKind::rangeSelectedTrack:
        return AppLanguage::shared().localized(
            QStringLiteral("選択区間の選択中のトラックだけをミックスダウン"));
    case MixdownKind::fromFile:
        return AppLanguage::shared().localized(
            QStringLiteral("MusicXML ファイルを読み込んでミックスダウン…"));
    }
    return {};
}

// The two traits are independent: rangeSelectedTrack has both, while allTracks and fromFile have
// neither.
bool isRange(MixdownKind kind)
{
    return kind == MixdownKind::rangeAllTracks || kind == MixdownKind::rangeSelectedTrack;
}

bool isSelectedTrackOnly(MixdownKind kind)
{
    return kind == MixdownKind::selectedTrack || kind == MixdownKind::rangeSelectedTrack;
}

} // namespace orvel
