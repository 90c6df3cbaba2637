#pragma once
// The application settings and their file Conf.txt in the program's folder.
#include <QString>

namespace quarrix {

// The settings with their defaults. Conf.txt keys, in file order: "form left", "form top",
// "form right", "form bottom", "default save path", "open folder", "vlc show", "GMT use",
// "GMT diff", "vlc wma to mp3", "streaming tool", "auto close", "add date", "add date format".
struct AppSettings {
    // The main window's normal rectangle in screen pixels (right and bottom are exclusive edges).
    int formLeft = 130;
    int formTop = 100;
    int formRight = 812;
    int formBottom = 700;
    QString defaultSavePath; // save folder of a new URL list row; may be relative
    int openFolder = 1;      // open the save folder after a download
    int vlcShow = 0;         // kept in the file only
    int gmtUse = 0;          // 1: the clock and modified times are in GMT
    int gmtDiff = 9;         // local time minus GMT, hours
    int vlcWmaToMp3 = 1;     // captured WMA streams become MP3
    int streamingTool = 0;   // 0 VLC media player, 1 GetASFStream
    int autoClose = 0;       // close the program after a download run
    int addDate = 0;         // prefix saved file names with their modified date
    QString addDateFormat = QStringLiteral("yyyymmddhh_"); // date picture of that prefix
};

// The process-wide settings.
AppSettings& appSettings();

// Sets the defaults, reads Conf.txt when it exists, then places the main window through the window
// placement port. False on success. True when a window key holds no 32-bit whole number: that key
// keeps its default, the rest of the file is still read and the window still placed, and `error`
// (when given) receives the start-up error text, the error number, a space and its description.
bool ReadSettings(QString* error = nullptr);

// Takes the window's normal rectangle from the placement port into the settings and writes the 14
// lines of Conf.txt (code page 932, CR LF), whole or not at all. False on success, true on failure.
bool WriteSettings();

// The path of Conf.txt.
QString SettingsFilePath();

} // namespace quarrix
