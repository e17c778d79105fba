#pragma once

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
};

struct ParsedCommandLine {
    BatchOptions options;
    bool showHelp = false;
    QString error; // one line; empty when the command line is usable
};

// The arguments after the program name. --opt VALUE and --opt=VALUE are both
// taken; "--" ends the options.
ParsedCommandLine parseCommandLine(const QStringList& arguments, int defaultJobs);

QString usageText();
