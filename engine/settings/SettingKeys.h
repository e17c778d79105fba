#pragma once

// The keys under which AppSettings stores its values, in one table. Some keep
// the names the program's first design gave them ("Combo", "Option1",
// "Option2"), so settings stored by earlier versions are read as before.
namespace settingkeys {

inline constexpr const char* methodPosition = "Combo";
inline constexpr const char* saveIntoFolder = "Option1";
inline constexpr const char* saveBesideOriginal = "Option2";
inline constexpr const char* extension = "Extension";
inline constexpr const char* lastFolder = "LastFolder";
inline constexpr const char* sampleSnapshot = "Snapshot";
inline constexpr const char* outputFolder = "Output Folder";
inline constexpr const char* lastFolderDot = "LastFolderDot";
inline constexpr const char* mainWindowSize = "MainWindowSize";
inline constexpr const char* resultsWindowSize = "ResultsWindowSize";

} // namespace settingkeys
