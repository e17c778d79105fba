/*
 * Adds the program's sample files to the job list and tells the user the outcome. loadSampleFiles
 * renews the sample record first, so addMissingSamples reads the renewed list. addMissingSamples
 * skips paths that no longer exist or are already entries.
 */
#include "ui/main/SampleFiles.h"

#include "engine/settings/SampleRecord.h"
#include "fs/PathHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/SystemFolders.h"
#include "ui/look/DesktopOpening.h"
#include "ui/main/JobList.h"

QString noSampleFilesText(const QString& folder)
{
    return QStringLiteral("No sample files were found in %1.").arg(folder);
}

namespace {

// The recorded samples that exist and are not yet entries, added; returns how many.
int addMissingSamples(JobList& jobs, const AppSettings& settings)
{
    int added = 0;
    for (const QString& path : recordedSampleFiles(settings)) {
        if (fileExists(path) && !jobs.contains(path)) {
            jobs.add(path);
            ++added;
        }
    }
    return added;
}

} // namespace

void loadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle)
{
    const QString folder = sampleFolder(services.folders.programFolder());
    renewGoneSampleRecord(settings, services.folders.programFolder());
    // When nothing was added, the message says whether the samples are gone or already listed, and
    // the folder offer is skipped.
    if (addMissingSamples(jobs, settings) == 0) {
        const QString why = recordedSamplesAreGone(settings) ? noSampleFilesText(folder)
                                                             : QString::fromLatin1(kSamplesAlreadyListedText);
        services.dialogs.message(owner, dialogTitle, why);
        return;
    }
    if (services.dialogs.askYesNo(owner, dialogTitle, QString::fromLatin1(kOpenSamplesQuestion)))
        openFolderOrTell(services, owner, dialogTitle, folder + QLatin1Char('/'));
}
