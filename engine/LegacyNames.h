#pragma once

// Names that stored data and visible texts still carry from the program's first
// design: settings keys, the handler locations shown in the "Application Error"
// box, and the object names by which the windows' controls are found. The code
// itself names these things by what they do; this table is the only bridge.
namespace legacy {

// Settings keys (the stored values are unchanged).
inline constexpr const char* methodPositionKey = "Combo";
inline constexpr const char* saveIntoFolderKey = "Option1";
inline constexpr const char* saveBesideOriginalKey = "Option2";

// Handler locations, shown as "in Molvane2021/08/31.<location> ".
inline constexpr const char* mainWindowStartUpLocation = "Form1.Form_Load";
inline constexpr const char* addFilesLocation = "Form1.PushButton1_Click";
inline constexpr const char* startReducingLocation = "Form1.PushButton2_Click";
inline constexpr const char* addAllInFolderLocation = "Form1.PushButton3_Click";
inline constexpr const char* helpLocation = "Form1.PushButton5_Click";
inline constexpr const char* clearListLocation = "Form1.PushButton7_Click";
inline constexpr const char* loadSamplesLocation = "Form1.PushButton8_Click";
inline constexpr const char* dropOnListLocation = "Form1.ListView1_OLEDragDrop";
inline constexpr const char* resultsWindowSetUpLocation = "Form2.Form_Load";
inline constexpr const char* saveResultsLocation = "Form2.PushButton6_Click";
inline constexpr const char* browseOutputFolderLocation = "Form2.PushButton7_Click";
inline constexpr const char* backLocation = "Form2.PushButton8_Click";
inline constexpr const char* resultsWindowCloseLocation = "Form2.Form_QueryUnload";
// The folder scan's whole location text.
inline constexpr const char* folderScanLocationText = "in Tamsel2021/08/31.AddFolder.GetSubDirectories2016 ";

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
