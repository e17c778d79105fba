#pragma once

// The handler locations the "Application Error" box names, as the program's
// first design called its handlers; the code names the handlers by what they do.
namespace legacy {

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

} // namespace legacy
