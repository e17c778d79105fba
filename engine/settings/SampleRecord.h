#pragma once

#include <QString>
#include <QStringList>

class AppSettings;

inline constexpr const char* kSamplesFolderName = "Samples";

// The sample folder: the program folder followed by "/Samples".
QString sampleFolder(const QString& programFolder);

// The full paths of the files now in the sample folder, in listing order,
// joined with "|" (empty text for an empty or missing folder).
QString sampleFileList(const QString& programFolder);

// Records the sample files, scrambled, under "Snapshot" (even when there are none).
void recordSampleFiles(AppSettings& settings, const QString& programFolder);

// The recorded sample paths, in recorded order.
QStringList recordedSampleFiles(const AppSettings& settings);

// Whether none of the recorded sample files exists (also when none is recorded): the record was
// made by a copy whose folder has gone, or before any sample was there.
bool recordedSamplesAreGone(const AppSettings& settings);

// Records the sample files of `programFolder` again when the recorded ones are gone.
void renewGoneSampleRecord(AppSettings& settings, const QString& programFolder);
