#pragma once

#include "app/recent/recent_file.h"
#include "app/recent/recent_project_summary.h"

#include <QString>

namespace orvel {

class VoiceColorStore;

// What one card of the home panel's recent list shows and how large it is,
// at the view's scale s (0.35 … 1). The card is drawn from these values.
struct RecentRowCard {
    QString name;      // the file name, extension included
    QString colorHex;  // the band's colour
    QString countText; // tracks, or the recent entry's notes
    QString dateText;

    static RecentRowCard make(const RecentFile &file, const RecentProjectSummary &summary,
                              const VoiceColorStore &colors);

    // The voice's own colour, else the file's first-track colour (or the
    // default track colour) mapped to the current palette.
    static QString colorFor(const RecentProjectSummary &summary, const VoiceColorStore &colors);
    static QString countFor(const RecentFile &file, const RecentProjectSummary &summary);
    // The file's date when known, else when it was last opened.
    static QString dateFor(const RecentFile &file, const RecentProjectSummary &summary);

    static double height(double scale);
    static double bandWidth(double scale);
    // With a voice picture: the coloured area and the avatar inside it.
    static double pictureWidth(double scale);
    static double avatarWidth(double scale);
    static double vocalFontSize(double scale);
    static double nameFontSize(double scale);
    static double countFontSize(double scale);
    static double dateFontSize(double scale);
};

} // namespace orvel
