#pragma once

// The object names by which the windows' controls are found, as the program's
// first design named them; the code names the controls by what they do.
namespace legacy {

// Object names of the main window's controls.
inline constexpr const char* helpButtonName = "PushButton5";
inline constexpr const char* addFilesButtonName = "PushButton1";
inline constexpr const char* addAllInFolderButtonName = "PushButton3";
inline constexpr const char* clearListButtonName = "PushButton7";
inline constexpr const char* loadSamplesButtonName = "PushButton8";
inline constexpr const char* startReducingButtonName = "PushButton2";
inline constexpr const char* jobListName = "ListView1";
inline constexpr const char* methodFrameName = "Frame1";
inline constexpr const char* methodListName = "Combo1";
inline constexpr const char* progressBarName = "ProgressBar1";

// Object names of the results window and its controls.
inline constexpr const char* resultsWindowName = "Form2";
inline constexpr const char* resultListName = "ListView1";
inline constexpr const char* namingFrameName = "Frame3";
inline constexpr const char* reducedNameOptionName = "Option3";
inline constexpr const char* sameNameOptionName = "Option4";
inline constexpr const char* destinationFrameName = "Frame5";
inline constexpr const char* saveIntoFolderOptionName = "Option1";
inline constexpr const char* outputFolderFrameName = "Frame1";
inline constexpr const char* outputFolderTextName = "Text1";
inline constexpr const char* browseButtonName = "PushButton7";
inline constexpr const char* saveBesideOriginalOptionName = "Option2";
inline constexpr const char* backButtonName = "PushButton8";
inline constexpr const char* saveResultsButtonName = "PushButton6";

} // namespace legacy
