// The results window lets go of its run: the reduced files and the run folder
// are deleted on Qt's thread pool, never on the window's thread.
#include "engine/run/RunFolder.h"
#include "fs/PathHelpers.h"
#include "ui/results/ResultsWindow.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

void ResultsWindow::deleteReducedFiles()
{
    QStringList reduced;
    for (const ResultRow& row : rows()) {
        if (!row.reducedPath.isEmpty())
            reduced.append(row.reducedPath);
    }
    // The worker holds the folder from here on: the window has no run folder any more.
    QtConcurrent::run([reduced, folder = std::exchange(m_folder, nullptr)] {
        for (const QString& path : reduced)
            quietDelete(path);
        if (folder)
            folder->remove();
    }).then(this, [this] { emit reducedFilesDeleted(); });
}
