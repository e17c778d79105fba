#include "ui/main/SampleFiles.h"

#include "engine/settings/SampleRecord.h"
#include "fs/PathHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/SystemFolders.h"
#include "ui/main/JobList.h"
#include "ui/main/OpenFailureText.h"

void LoadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle)
{
    const QStringList recorded = recordedSampleFiles(settings);
    for (const QString& path : recorded) {
        if (fileExists(path) && !jobs.contains(path))
            jobs.append(path);
    }
    const QString question = QString::fromLatin1(kOpenSamplesQuestion);
    if (!services.dialogs.askYesNo(owner, dialogTitle, question))
        return;
    const QString folder = sampleFolder(services.folders.programFolder()) + QLatin1Char('/');
    if (!services.shell.openFolder(folder))
        services.dialogs.message(owner, dialogTitle, folderNotOpenedText(folder));
}
