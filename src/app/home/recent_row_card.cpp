/*
 * Turns a recent file and its summary into the texts and colour of one card, and supplies the
 * card's measurements for a given scale. Each summary value that is absent has a fallback, so a
 * card can be made from a summary with nothing filled in. The picture and avatar widths derive
 * from height() and so inherit its minimum.
 */
#include "app/home/recent_row_card.h"

#include "app/home/home_view_rules.h"
#include "base/app_language.h"
#include "editor/voices/voice_color_store.h"
#include "model/music_track.h"
#include "model/note_color_catalog.h"

#include <QFileInfo>

#include <algorithm>

namespace orvel {

RecentRowCard RecentRowCard::make(const RecentFile &file, const RecentProjectSummary &summary,
                                  const VoiceColorStore &colors)
{
    RecentRowCard card;
    card.name = QFileInfo(file.path).fileName();
    card.colorHex = colorFor(summary, colors);
    card.countText = countFor(file, summary);
    card.dateText = dateFor(file, summary);
    return card;
}

QString RecentRowCard::colorFor(const RecentProjectSummary &summary,
                                const VoiceColorStore &colors)
{
    // A voice colour is returned as stored; only the fallback goes through the palette mapping.
    if (const auto voiceColor = colors.colorHex(summary.voice))
        return *voiceColor;
    return NoteColorCatalog::canonicalHex(summary.colorHex.value_or(MusicTrack::defaultColorHex()));
}

QString RecentRowCard::countFor(const RecentFile &file, const RecentProjectSummary &summary)
{
    // An unknown track count shows the notes instead, whereas a known count of 0 takes the plural
    // track text.
    if (!summary.trackCount)
        return localizedFormat(QStringLiteral("%d 音符"), file.totalNotes);
    if (*summary.trackCount == 1)
        return AppLanguage::shared().localized(QStringLiteral("1つのトラック"));
    return localizedFormat(QStringLiteral("%dつのトラック"), *summary.trackCount);
}

QString RecentRowCard::dateFor(const RecentFile &file, const RecentProjectSummary &summary)
{
    return HomeViewRules::formatDate(summary.modified.value_or(file.lastOpened));
}

double RecentRowCard::height(double scale)
{
    // The minimum applies below a scale of about 0.43: at 0.35, 148 × 0.35 = 51.8 becomes 64.
    return std::max(148 * scale, 64.0);
}

double RecentRowCard::bandWidth(double scale)
{
    return 46 * scale;
}

double RecentRowCard::pictureWidth(double scale)
{
    // Follows the height's minimum, so at scale 0.35 it is 64 × 1.85 = 118.4.
    return height(scale) * 1.85;
}

double RecentRowCard::avatarWidth(double scale)
{
    return height(scale) * 1.3;
}

double RecentRowCard::vocalFontSize(double scale)
{
    return 34 * scale;
}

double RecentRowCard::nameFontSize(double scale)
{
    // At scale 0.35 this would be 10.5, so 13 is used.
    return std::max(30 * scale, 13.0);
}

double RecentRowCard::countFontSize(double scale)
{
    return std::max(15 * scale, 10.0);
}

double RecentRowCard::dateFontSize(double scale)
{
    return std::max(18 * scale, 10.0);
}

} // namespace orvel
