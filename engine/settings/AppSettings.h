#pragma once

#include <QSize>
#include <QString>

class SettingsStore;

// The program's preferences, one named accessor per key of the settings store.
// Every value is stored as text; defaults apply when a key is absent.
class AppSettings {
public:
    explicit AppSettings(SettingsStore& store);

    // Selected position of the method list, stored as decimal text (default 1).
    // Stored text that is no whole 16-bit number throws AppError ("Type
    // mismatch" or "Overflow"), as at start-up.
    int methodPosition() const;
    void setMethodPosition(int position);

    // Last extension typed for "Add All TIFF File(s) In Folder" (default "tif").
    QString extension() const;
    void setExtension(const QString& value);

    // Last folder added with that button (default empty).
    QString lastFolder() const;
    void setLastFolder(const QString& value);

    // Scrambled list of the sample files (default empty).
    QString snapshot() const;
    void setSnapshot(const QString& value);

    // Folder for "Save results to this folder:" (default: defaultFolder + "/").
    QString outputFolder(const QString& defaultFolder) const;
    void setOutputFolder(const QString& value);

    // Destination of the results window's save: into the output folder (default
    // true) or beside each original (default false). Stored as "True"/"False";
    // older stored text reads as readsAsTrue() says.
    bool saveIntoFolder() const;
    void setSaveIntoFolder(bool value);
    bool saveBesideOriginal() const;
    void setSaveBesideOriginal(bool value);

    // Last output folder picked with "..." (default empty).
    QString lastFolderDot() const;
    void setLastFolderDot(const QString& value);

    // Last size of the main and the results window, as "<width>x<height>";
    // an invalid size when absent or unreadable.
    QSize mainWindowSize() const;
    void setMainWindowSize(const QSize& size);
    QSize resultsWindowSize() const;
    void setResultsWindowSize(const QSize& size);

    // "True" in any letter case or a non-zero number reads as true.
    static bool readsAsTrue(const QString& value);

private:
    SettingsStore& m_store;
};
