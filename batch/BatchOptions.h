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

// What becomes of a result that is not smaller than its original (beside or --into; --replace only
// ever takes smaller results).
enum class LargerResult {
    KeepOut, // not written: kept-larger
    Write, // --keep-larger: written as any other result
    CopyOriginal, // --copy-larger-originals: a copy of the original goes to the destination instead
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
    // --max-decoded: the GiB any file may decode, passed to the converters; 0: the converter's own
    int maxDecodedGib = 0;
    LargerResult largerResult = LargerResult::KeepOut;
    bool dryRun = false; // list what would be written where; convert and write nothing
    QStringList filesFrom; // --files0-from: files of NUL-separated PATHs ("-": standard input)
    QStringList paths;
    // The PATHs whose bytes are not valid UTF-8, each as displayName shows it, with its bytes.
    QHash<QString, QByteArray> undecodablePaths;
};

struct ParsedCommandLine {
    BatchOptions options;
    bool showHelp = false;
    bool showVersion = false;
    QString error; // one line; empty when the command line is usable
};

// The arguments after the program name. --opt VALUE and --opt=VALUE are both
// taken, and -j N or -jN for --jobs N; "--" ends the options.
ParsedCommandLine parseCommandLine(const QStringList& arguments, int defaultJobs);
// The same from the arguments' bytes: each is taken as nameText gives it, and the PATHs among
// them whose bytes are not valid UTF-8 are kept in undecodablePaths.
ParsedCommandLine parseCommandLineBytes(const QList<QByteArray>& arguments, int defaultJobs);

// Adds one PATH given as bytes (an argument or a name of --files0-from): taken as nameText
// gives it, and kept in undecodablePaths when its bytes are not valid UTF-8.
void addPathBytes(BatchOptions& options, const QByteArray& path);

// The names in the text of a --files0-from file: separated (and possibly ended) by NUL bytes;
// empty names are left out.
QList<QByteArray> namesFromNulSeparated(const QByteArray& text);

// Adds the PATHs named in each --files0-from file; false with the reason when one cannot be read.
bool addPathsFromFiles(BatchOptions& options, QString& error);

// The environment variable through which the converters take --max-decoded.
inline constexpr char kMaxDecodedVariable[] = "VELMORA_MAX_DECODED_GIB";

QString usageText();
// The window's method list beside the command line's names, for --help.
QString methodsText();
