// English texts of the translation store's messages, in the order they are
// registered at start. A language file overrides them by key; the order is the
// order of the "Messages" part of a written language file. Texts use "\r\n" for
// line breaks and keep their %s / %d placeholders in the order the callers fill them.

#include "core/messages_en.h"

#include <iterator>

namespace corvix {

const MessageText kEnglishMessages[] = {
    {"Help", "&Help"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"UnknownAddress", "Unknown address: \"%s\""},
    {"DeviceNotFound", "Device not found"},
    {"QuibbotterNotFound", "Interlocutor not found"},
    {"ImpossibleToEditLng",
     "Impossible to edit English (United States) language because it's internal."},
    {"UpdateComplete",
     "Update complete. Old keys: %d, new: %d.\r\n"
     "The new keys are added to the end of file, old keys are deleted"},
    {"MyLanguage", "My language"},
    {"LanguageName", "Language name"},
    {"LanguageExist", "Language %s already exists. Rewrite?"},
    {"IAmHere1", "I'm here"},
    {"IAmHere2", "Click the icon to open %s"},
    {"UnableToCloseService",
     "The application is run as service.\r\n"
     "Use Windows Service Table Management to stop it."},
    {"DeleteSelectedRecord", "Delete selected record?"},
    {"UnableToOpenTemplate", "Unable to open template file: \r\n\"%s\"."},
    {"UnableToSave", "Unable to save '%s'"},
    {"UnableToParse", "Unable to parse template file:\r\n\"%s\".\r\nParameter \"%s\" not found."},
    {"WinsockError", "Error initializing Winsock"},
    {"Other", "Other"},
    {"Service", "Service"},
    {"Language", "Language"},
    {"Encoding", "<META HTTP-EQUIV=\"Content-type\" CONTENT=\"text/html; charset=ISO-8859-1\">"},
    {"NewerVersion", "The newer version %s is available.\r\nWould you like to download it?"},
    {"MouseItem", "Mouse"},
    {"Init", "Initiating..."},
    {"Maps", "Maps"},
    {"Devices", "Devices"},
    {"Lines", "Lines"},
    {"Commands", "Commands"},
    {"Ping", "Ping"},
    {"TraceRoute", "TraceRoute"},
    {"Appearance", "Appearance"},
    {"Export", "Export"},
    {"CommandForOpen", "Command for open"},
    {"IPAddress", "IP address"},
    {"IPAddresses", "IP addresses"},
    {"Closing", "Closing..."},
    {"Saving", "Saving..."},
    {"CantCreateFile", "Cannot create file \r\n'%s'"},
    {"SavingAs", "Saving as..."},
    {"ThereAreChanges", "There are some unsaved changes..."},
    {"CreatingTheNewMap", "Creating new map..."},
    {"Opening", "Opening..."},
    {"RightClickToAdd", "Right-click the client area to add a new device..."},
    {"Configuring", "Configuring..."},
    {"Deleting", "Deleting..."},
    {"DeleteConfirm", "Delete selected devices?"},
    {"DeleteLines", "Delete selected lines?"},
    {"DeleteLabels", "Delete selected labels?"},
    {"NoSelected", "There are no selected devices or lines"},
    {"TextToFind", "Text to find"},
    {"Finding", "Finding..."}, // no fixed text
    {"NoSelectedDevices", "There are no selected devices"},
    {"Pinging", "Pinging..."},
    {"Executing", "Executing..."},
    {"Continue", "&Continue"},
    {"Pause", "&Pause"},
    {"AddLine1", "Click on the client area to add a first node, or right-click to cancel"},
    {"AddLine2", "Click on the client area to add a second node, or right-click to cancel"},
    {"AddLine3", "Click on the client area to add a next node, or right-click to finish"},
    {"LineColorChange", // no fixed text
     "To change the color of a line, select it and use the Change Line Color command"},
    {"DeleteFromTheList", "Delete \"%s\" from the list ?"},
    {"NewDevice", "New device"},
    {"NewLineType", "New type of lines"},
    {"LineTypeProperties", "Line Type Properties"},
    {"Undefined", "Undefined"},
    {"Status", "Status"},
    {"MapInformation1", "Devices type"}, // no fixed text
    {"MapInformation2", "On"}, // no fixed text
    {"MapInformation3", "Off"}, // no fixed text
    {"MapInformation5", "Lines type"}, // no fixed text
    {"MapInformation6", "Count"}, // no fixed text
    {"MapInformation7", "Length"}, // no fixed text
    {"RAWError",
     "Unable to create RAW-socked. Turn off RAW-socket ping mode in program configuration"},
    {"BlockinError",
     "Unable to create blocking socket. Try to switch off RAW-socket ping mode in program "
     "configuration"},
    {"NewPort", "New port"},
    {"DeletePort", "Delete port \"%s\" ?"},
    {"InvalidImage", "Allowed only 16x16 bitmaps."},
    {"Scanning", "Scanning, please wait..."},
    {"NoScanning", "There are no pinged computers for scanning"},
    {"ScanninComplete", "Scanning complete"},
    {"ScanOptions", "Scan Options"},
    {"Scan", "Scanning"},
    {"IncorrectRange", "Incorrect range format"},
    {"InquiryCompleted", "The inquiry is completed. %d devices found."},
    {"GettingHostByAddress", "Getting host by address: %s. Please wait..."},
    {"DeleteNotification", "Delete notification \"%s\"?"},
    {"WhenWakesUp", "When '%s' wakes up"},
    {"WhenGoesDown", "When '%s' goes down"},
    {"WhenAnyWakesUp", "When any '%s' wakes up"},
    {"WhenAnyGoesDown", "When any '%s' goes down"},
    {"WakesUp", "'%s' wakes up"},
    {"GoesDown", "'%s' goes down"},
    {"AnyWakesUp", "Any '%s' wakes up"},
    {"AnyGoesDown", "Any '%s' goes down"},
    {"MainImage", "Main Image"},
    {"PingImage", "Ping Image"},
    {"LogInProcess",
     "Unable to generate report file, so notification log-file is writing now.\r\n"
     "Please, wait some time and try again."},
    {"LogInProcess2",
     "Unable to clear notification log-file, so it is writing now.\r\n"
     "Please, wait some time and try again."},
    {"Attention1Mb", "Attention. The notification log-file exceeds 1 MB."},
    {"UnableToReadLOGFile",
     "Unable to read notification log-file . Report generation stopped. Fix this problem and "
     "restart the application."},
    {"LogFileBusy", "There are no time to write events to the notification log-file"},
    {"UnableToOpenNotifyTemplateFile",
     "Unable to open the template file (%s) for report generation"},
    {"UnableToReadNotifyTemplateFile",
     "Unable to read the template file (%s) for report generation"},
    {"UnableToCreateNotifyFile", "Unable to create file '%s' for report generation"},
    {"UnableToWriteNotifyFile", "Unable to write file '%s' for report generation"},
    {"UnableToSaveLog", "Unable to save events to notification log-file"},
    {"AddNotifyHelp", "Right click the device on the map and select \"Notification\""},
    {"NotifyPriorityError", "The priority of group can't be higher than a computer priority."},
    {"NoNotify", "There are no notifications"},
    {"ClearLogFileConfirm", "Clear notification log-file?"},
    {"DeleteExtCommand", "Delete external command \"%s\"?"}, // no fixed text
    {"NewCommand", "New command"},
    {"HowToBind",
     "Select the device on the map and ALT-click other devices, which you want to bind or "
     "unbind."},
    {"EnterComment", "Enter comment"},
    {"EnterApplication", "Enter application"},
    {"EnterRecipients", "Enter the e-mail address of at least one recipient"},
    {"UnableToReadFile", "Unable to read file \r\n%s"},
    {"ViewOnly", "(View only)"},
    {"PortOutOfRange", "The port \"%s\" is not a number from 1 to 65535."},
    {"Next", "&Next"},
    {"Finish", "&Finish"},
    {"PasswordNotMatch", "Your new password entries did not match."},
    {"Lock", "&Lock..."},
    {"Unlock", "&Unlock..."},
    {"IncorrectPassword", "Wrong password."},
    {"RestoreInitialToolBar", "Reset all toolbars to its default configuration?"},
    {"ThereAreNoObjects", "There are no objects on the map"}, // no fixed text
    {"ViewDemo", "Would you want to see online demonstration?"},
    {"PagesInWidth", "Pages in width: %d"},
    {"PagesInHeight", "Pages in height: %d"},
    {"CacheCleared", "Cache is cleared."},
    {"StatusBarPosHint", "Cursor position on the map (X:Y)"}, // no fixed text
    {"StatusBarHint1", "Devices: up / checked / total"}, // no fixed text
    {"StatusBarHint2", "Time left until the next check"}, // no fixed text
    {"SuccessfullyCreated", "\"%s\" successfully created!"},
    {"UnableToWriteFile", "Unable to write file \r\n%s"},
    {"DistribInApplicationFolder",
     "It is not recommended to save distribution kit into the application folder,\r\n"
     "as it will be included in the distribution kit next time.\r\n"
     "Continue creation?"},
    {"FibreOpticCable", "Fibre-optic cable"},
    {"TwistedPairCableAdd", "Twisted-pair cable"},
    {"CoaxialCable", "Coaxial cable"},
    {"Wireless", "Wireless"},
    {"TelephoneLine", "Telephone line"},
    {"DedicatedLine", "Dedicated line"},
    {"SatelliteCommunication", "Satellite communication"},
    {"SwitchToEditMode", "Switch to Edit Mode"},
    {"SwitchToViewMode", "Switch to View Mode"},
    {"SelectDirectory", "Select directory"}, // no fixed text
    {"EditModeRequired", // no fixed text
     "The map must be in edit mode to change its appearance.\r\n"
     "Switch to edit mode?"},
    {"NewMap",
     "The new version of the map '%s' is present on the maps server.\r\n"
     "Would you like to update it?"},
    {"MSOK",
     "The map was successfully updated from Maps Server!\r\n\r\n"
     "The backup was automatically created in %s"},
    {"MSLocked",
     "The map has been successfully locked on Maps Server!\r\n\r\n"
     "File: '%s'.\r\n\r\n"
     "To unlock the map switch off the edit mode after the end of changes."},
    {"MSAlreadyLocked",
     "the map is locked by \r\n"
     "   User: '%s'\r\n"
     "   Computer: '%s'\r\n"
     "   IP-address: '%s'\r\n"
     "(wait or delete the key 'Locked' in the map file)"},
    {"MSAlreadyLatestVersion", "you already have the latest version of the map"},
    {"MSCheckError", "Unable to check out the presence of new version of the map on Maps Server"},
    {"MSUpdateError", "Unable to update the map from Maps Server"},
    {"MSLockError", "Unable to lock the map on Maps Server"},
    {"MSUploadError", "Unable to upload the map to Maps Server"},
    {"MSUnlockError", "Error at unlocking the map on Maps Server"},
    {"Reason", "Reason"},
    {"File", "File"},
    {"shInternal", "Internal"},
    {"NeedSave", "Please, save the map before notification assignment."},
    {"ChangeNotificationDevice", "Click OK and select a device on a map for the notification"},
    {"SomeErrorsOccured", "Some errors occured"},
    {"MoreInformation", "Click to view more information"},
    {"Type", "Type"},
    {"Length", "Length"},
    {"CabiningDate", "Cabining date"},
    {"Font", "Font"},
    {"Total", "Total"},
    {"EMail", "E-Mail"},
    {"PleaseWait", "Please, wait ..."},
    {"Name", "Name"},
    {"SaveChanges", "Save changes?"},
    {"Address", "Address"},
    {"ClickButton", "Click the button to continue"}, // no fixed text
    {"EmailTimeOut", "Unable to send email (timeout)"},
    {"SMTPServerErrorCode", "SMTP server error. Code:"},
    {"IncorrectSMTPAddress", "Incorrect address of SMTP server: %s"},
    {"TCPSocketError", "Unable to create TCP/IP socket for email notification"},
    {"UnableToConnectToSMTP", "Unable to connect to SMTP server: %s"},
    {"SMTPTLSError", "Unable to start an encrypted connection to SMTP server %s: %s"},
    {"SMTPPlainAuthRefused",
     "SMTP server %s offers no encryption: the password is not sent over a plain connection"},
    {"SMTPBadHeader", "E-mail not sent: a line break in %s"},
    {"ClearAddressesList", "Clear addresses list?"},
    {"UndoChangesConfirm", "Undo all changes?"}, // no fixed text
    {"EnterUserName", "Enter user name"}, // no fixed text
    {"ClearHistory", "Clear history?"}, // no fixed text
    {"Rewrite", "File \"%s\" already exist.\r\nDo you want to replace it?"},
    {"SentrelError",
     "Sentrel don't work. \r\nWindows error: %s \r\n"
     "Check up, that you have enough rights."},
    {"Clear", "Clear former connections?"},
    {"Resolving", "Resolving..."},
    {"Connections", "Connections"},
    {"User", "User"},
    {"Everybody", "Everybody"},
    {"ClearKickList", "Clear kicklist?"},
    {"ClearAppTitlesList", "Clear applications list?"},
    {"Computer", "Computer"},
    {"SentrelStatus", "Connections: %d     Shares: %d     Files: %d"},
    {"General", "General"},
    {"Notification", "Notification"},
    {"Kicklist", "Kicklist"},
    {"Applications", "Applications"},
    {"Remote", "Remote"},
    {"Report", "Report"},
    {"SuppressedEvent", "(suppressed: '%s' is down)"},
    {"BadMetricsListen", "The metrics endpoint cannot listen on \"%s\": %s. Write a port (9464), an address and port (127.0.0.1:9464, [::1]:9464) or nothing to switch it off."},
};

const int kEnglishMessageCount = static_cast<int>(std::size(kEnglishMessages));

static_assert(std::size(kEnglishMessages) == 209,
              "every registered message needs its English text");

} // namespace corvix
