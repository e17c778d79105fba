#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

// A private folder for one reduction run: created under the user's temporary
// folder with mode 0700 and held by a lock file, so no other user can plant or
// swap files in it and another copy of the program never removes it while it
// is in use. It holds the deployed converter and the reduced files. Every
// function touches the disk, so the window calls them on Qt's thread pool;
// freshReducedPath may be called from several threads at once.
class RunFolder {
public:
    // Creates a fresh folder under tempFolder; throws AppError when that fails.
    explicit RunFolder(const QString& tempFolder);
    ~RunFolder();
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    // A fresh folder under tempFolder with the converter written into it;
    // throws AppError when either fails.
    static std::shared_ptr<RunFolder> createWithConverter(const QString& tempFolder, const QByteArray& image);

    QString path() const { return m_path; }
    QString converterPath() const;

    // Writes the converter image fresh (replacing anything at its place) and
    // makes it executable; throws AppError when the file cannot be written.
    void deployConverter(const QByteArray& image) const;
    void removeConverter() const;

    // Removes every file in the folder but its lock and the files in `keep`
    // (full paths), such as what a converter that was stopped left behind.
    void removeFilesExcept(const QStringList& keep) const;

    // A free "pelorn" + eight digits 1-9 + "." + extension path in this folder,
    // never one handed out before (converters running side by side may not
    // have written theirs yet).
    QString freshReducedPath(const QString& inputPath);

    // Removes the folder with everything in it and releases the lock; the
    // folder is gone afterwards (path() is empty) and a second call does nothing.
    void remove();
    bool exists() const;

    // Name prefix of every run folder inside the temporary folder.
    static QString namePrefix();
    // Removes run folders left by crashed runs; a folder whose lock is held by
    // a running copy of the program is kept. Returns how many were removed.
    static int removeStale(const QString& tempFolder);

private:
    AppError cannotWriteConverter(int errorNumber) const;

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QSet<QString> m_handedOut;
    QMutex m_handedOutLock;
};
