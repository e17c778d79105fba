#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Where the reduced files go.
enum class Placement {
    Beside, // NAME-reduced.EXT next to each original
    Into, // under a chosen folder, mirroring the tree below each PATH
    Replace, // over the original, only when smaller
};

struct BatchOptions {
    int methodNumber = 3; // the converter's number after "-c"
    Placement placement = Placement::Beside;
    QString intoFolder;
    QStringList extensions { QStringLiteral("tif"), QStringLiteral("tiff") }; // lower case, no dot
    QString reportPath;
    int jobs = 1;
    bool quiet = false;
    bool keepTimes = false; // the written file gets the original's access and modification times
    QStringList paths;
    // The PATHs whose bytes are not valid UTF-8, each as displayName shows it, with its bytes.
    QHash<QString, QByteArray> undecodablePaths;
};

struct ParsedCommandLine {
    BatchOptions options;
    bool showHelp = false;
    QString error; // one line; empty when the command line is usable
};

// The arguments after the program name. --opt VALUE and --opt=VALUE are both
// taken; "--" ends the options.
ParsedCommandLine parseCommandLine(const QStringList& arguments, int defaultJobs);
// The same from the arguments' bytes: each is decoded as displayName shows it, and the PATHs among
// them whose bytes are not valid UTF-8 are kept in undecodablePaths.
ParsedCommandLine parseCommandLineBytes(const QList<QByteArray>& arguments, int defaultJobs);

QString usageText();
