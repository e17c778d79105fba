/*
 * Helpers for the end-to-end tests. They find the build through an environment variable, run
 * outside tools with a time limit and capture their merged output, list files, and look for
 * processes through /proc. differenceFromOriginal checks a reduced TIFF against its original by
 * size, by page count from tiffinfo, and pixel for pixel with ImageMagick compare on each page.
 * RunningProgram builds the program's parts in member order and shows the main window.
 */
#include "EndToEndKit.h"

#include "ui/results/ResultsWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>

QString buildDir()
{
    return qEnvironmentVariable("VELMORA_BUILD_DIR");
}

Tool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Each tool gets two minutes; a tool that times out or never starts comes back as exit code -1
    // with a note instead of its output.
    if (!process.waitForFinished(120000))
        return { -1, program + " did not finish" };
    return { process.exitCode(), QString::fromLocal8Bit(process.readAll()).trimmed() };
}

QStringList filesBelow(const QString& folder)
{
    QStringList found;
    // Hidden and system files count too, and sorting makes comparisons independent of directory
    // order.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

QStringList processesUsing(const QString& text)
{
    QStringList found;
    // Non-numeric /proc entries give 0 from toLongLong and are skipped, as is this process; the
    // NULs in cmdline become spaces so the text can be searched.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (pid.toLongLong() > 0 && pid.toLongLong() != QCoreApplication::applicationPid()
            && cmdline.open(QIODevice::ReadOnly)) {
            const QString line = QString::fromLocal8Bit(cmdline.readAll()).replace(QChar(0), ' ');
            if (line.contains(text))
                found << line;
        }
    }
    return found;
}

QString differenceFromOriginal(const QString& original, const QString& reduced)
{
    if (!(QFileInfo(reduced).size() < QFileInfo(original).size()))
        return reduced + " is not smaller than " + original;
    // The page count is the number of directory headers tiffinfo prints. An original with none
    // gives 0 and is reported as a mismatch.
    const int pages = runTool("tiffinfo", { original }).output.count("=== TIFF directory");
    const Tool info = runTool("tiffinfo", { reduced });
    if (pages < 1 || info.exitCode != 0 || info.output.count("=== TIFF directory") != pages)
        return reduced + " does not have the " + QString::number(pages) + " pages of the original";
    for (int page = 0; page < pages; ++page) {
        // The AE metric counts differing pixels, "[n]" selects page n, and "null:" throws the
        // difference image away; anything but exactly "0" is a difference.
        const Tool compare = runTool("compare",
            { "-metric", "AE", QString("%1[%2]").arg(original).arg(page),
                QString("%1[%2]").arg(reduced).arg(page), "null:" });
        if (compare.exitCode != 0 || compare.output != "0")
            return reduced + QString(" page %1 differs: ").arg(page) + compare.output;
    }
    return {};
}

RunningProgram::RunningProgram()
{
    // A program ender that does nothing lets the main window close without ending the test run.
    m_mainWindow.setProgramEnder([] {});
    m_mainWindow.setRandomSource([] { return 0.5; }); // no home-page visit in the middle of a test
    m_mainWindow.startUp();
    m_mainWindow.show();
}

QPushButton* RunningProgram::button(const char* name)
{
    return m_mainWindow.findChild<QPushButton*>(QLatin1String(name));
}

ResultsWindow* RunningProgram::resultsWindow() const
{
    // Gives the first top-level ResultsWindow, or nullptr before one exists.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* results = qobject_cast<ResultsWindow*>(window))
            return results;
    return nullptr;
}
