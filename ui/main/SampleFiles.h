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

// Appends every recorded sample file that exists and is not yet an entry,
// then offers to open the sample folder.
void LoadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle);
