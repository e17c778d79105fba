#include "ui/main/SampleFiles.h"

#include "engine/AppSettings.h"
#include "engine/TextScramble.h"
#include "fs/FolderScan.h"
#include "fs/PathHelpers.h"
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Shell.h"
#include "platform/SystemFolders.h"
#include "ui/look/PointerFiles.h"
#include "ui/main/JobList.h"

namespace {

const QChar kSeparator = QLatin1Char('|');

} // namespace

QString sampleFolder(const QString& programFolder)
{
    return fileInFolder(programFolder, QString::fromLatin1(kSamplesFolderName));
}

QString sampleFileList(const QString& programFolder)
{
    const QString folder = sampleFolder(programFolder);
    QStringList paths;
    const QStringList names = folderFileListing(folder, QStringLiteral("*.*"));
    for (const QString& name : names)
        paths.append(folder + QLatin1Char('/') + name);
    return paths.join(kSeparator);
}

void RecordSampleFiles(AppSettings& settings, const QString& programFolder, EventPump& pump)
{
    const QString list = sampleFileList(programFolder);
    settings.setSnapshot(ScrambleText(list, QString::fromLatin1(kScrambleKey), &pump));
}

QStringList recordedSampleFiles(const AppSettings& settings, EventPump& pump)
{
    const QString list = UnscrambleText(settings.snapshot(), QString::fromLatin1(kScrambleKey), &pump);
    if (list.isEmpty())
        return {};
    return list.split(kSeparator);
}

void LoadSampleFiles(
    JobList& jobs, AppSettings& settings, Services& services, QWidget* owner, const QString& dialogTitle)
{
    const QStringList recorded = recordedSampleFiles(settings, services.pump);
    for (const QString& path : recorded) {
        if (fileExists(path) && !jobs.contains(path))
            jobs.append(path);
    }
    const QString question = QString::fromLatin1(kOpenSamplesQuestion);
    if (services.dialogs.askYesNo(owner, dialogTitle, question))
        services.shell.openFolder(sampleFolder(services.folders.programFolder()) + QLatin1Char('/'));
}
