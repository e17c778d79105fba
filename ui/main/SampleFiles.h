#pragma once

#include <QString>

class AppSettings;
class JobList;
struct Services;
class QWidget;

inline constexpr const char* kOpenSamplesQuestion
    = "Would you like this software to open the folder where these "
      "sample files are stored (so that you can view them before "
      "working with them)?";
inline constexpr const char* kSamplesAlreadyListedText = "The sample files are already in the list.";

// "No sample files were found in FOLDER."
QString noSampleFilesText(const QString& folder);

// Adds every recorded sample file that exists and is not yet an entry (recording the program
// folder's samples again when the recorded ones are gone), then offers to open the sample folder.
// A load that adds nothing says why and asks nothing.
void loadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle);
