#pragma once

#include <QString>
#include <QStringList>

class AppSettings;
class EventPump;
class JobList;
struct Services;
class QWidget;

inline constexpr const char* kSamplesFolderName = "Samples";
inline constexpr const char* kOpenSamplesQuestion
    = "Would you like this software to open the folder where these "
      "sample files are stored (so that you can view them before "
      "working with them)?";

// The sample folder: the program folder followed by "/Samples".
QString sampleFolder(const QString& programFolder);

// The full paths of the files now in the sample folder, in listing order,
// joined with "|" (empty text for an empty or missing folder).
QString sampleFileList(const QString& programFolder);

// Records the sample files, scrambled, under "Snapshot" (even when there are none).
void RecordSampleFiles(AppSettings& settings, const QString& programFolder, EventPump& pump);

// The recorded sample paths, in recorded order.
QStringList recordedSampleFiles(const AppSettings& settings, EventPump& pump);

// Appends every recorded sample file that exists and is not yet an entry,
// then offers to open the sample folder.
void LoadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle);
