#pragma once

#include "core/colors.h"
#include "core/config.h"

#include <QString>

#include <array>

namespace corvix {

// Rules of the options dialog's pages, kept free of widgets so the dialog
// only moves values between its controls and these functions.

// The pages in tree order.
enum TCfgPage : int {
    cpAppearance = 0, cpMaps, cpDevices, cpLines, cpCommands, cpPing, cpTraceRoute,
    cpExport, cpEMail, cpMouse, cpService, cpOther, cpLanguages,
};

struct TCfgPageInfo {
    const char* TreeText;   // text of the tree node before translation
    const char* MessageKey; // translated text shown when the dialog opens
    const char* HelpTopic;  // topic of the page's "Help" button
};

inline constexpr int CfgPageCount = TConfigLimits::MaxCfgPage + 1;
const std::array<TCfgPageInfo, CfgPageCount>& CfgPages();

// The page the dialog opens on for a stored "LastCfgPage".
int PageToShow(int lastCfgPage);

// Ping page: the number boxes' range and the rule that the period is never
// shorter than the timeout.
struct TPingValues {
    int PingPeriod;
    int PingTimeOut;
    bool operator==(const TPingValues&) const = default;
};
// After the timeout box changed: the timeout clamped into its range, the
// period raised to the timeout when it is smaller.
TPingValues ApplyPingTimeOut(TPingValues values, int newTimeOut);
// The smallest period the period box accepts.
inline int MinPingPeriod(int pingTimeOut) { return pingTimeOut; }

// Maps page: the three check boxes and the two folders.
struct TMapsPage {
    bool UpdateOnOpen = false; // "Update maps at their opening"
    bool CopyOnSave = false;   // "Copy map to server at saving"
    bool SameFolder = false;   // "Use the same folder"
    bool Confirm = true;       // "Confirm update"
    QString UpdateFolder;
    QString UploadFolder;
};
TMapsPage MapsPageFromSettings(const TMapsServerSettings& settings);
// Upload when both check boxes are on, Update when only the first, else
// none; the upload folder is the update folder when "Use the same folder"
// is on.  The folders are kept as typed.
TMapsServerSettings MapsPageToSettings(const TMapsPage& page);

// Which controls of the Maps page are enabled.
struct TMapsPageEnabled {
    bool UpdateFolder, Confirm, CopyOnSave, SameFolder, UploadFolder;
    bool operator==(const TMapsPageEnabled&) const = default;
};
TMapsPageEnabled MapsPageEnabled(const TMapsPage& page);

// Mouse page: the action of the first checked radio button (0..4 in dialog
// order); none checked keeps the current action.
int DoubleClickActionFromButtons(const std::array<bool, 5>& checked, int current);

// List pages (device types, line types, external commands).
struct TListButtons {
    bool AddCopy, Edit, Delete, Up, Down;
    bool operator==(const TListButtons&) const = default;
};
// selected is -1 when nothing is selected.
TListButtons ListButtonsEnabled(int selected, int count);
// The entry selected after deleting entry deleted from a list that now has
// count entries (-1 when the list became empty).
int SelectionAfterDelete(int deleted, int count);
// The name of a copy: "Router 2" -> "Router 3", "Router" -> "Router 2".
QString CopyName(const QString& sourceName);

// Appearance page: after the font dialog changed the font colour from
// oldFontColor to newFontColor, the inactive colour follows when it was
// equal to the old font colour (the active colour is the font colour).
TColor InactiveColorAfterFontChange(TColor inactive, TColor oldFontColor, TColor newFontColor);

// E-Mail page text: lines mentioning the inventory feature are dropped, and
// a "," or ";" ending the line before a dropped one becomes ".".
QString DropInventoryLines(const QString& text);

} // namespace corvix
