#include "batch/BatchOptions.h"

#include "engine/run/MethodTable.h"
#include "fs/NameBytes.h"

namespace {

constexpr int kMostJobs = 1024;

QStringList parseExtensions(const QString& list)
{
    QStringList extensions;
    for (QString item : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        item = item.trimmed().toLower();
        if (item.startsWith(QLatin1Char('.')))
            item.remove(0, 1);
        if (!item.isEmpty() && !extensions.contains(item))
            extensions << item;
    }
    return extensions;
}

// Applies one option that takes a value; returns the error, or empty.
QString applyValue(BatchOptions& options, const QString& name, const QString& value)
{
    if (name == QLatin1String("--method")) {
        options.methodNumber = MethodTable::numberForConverterName(value);
        if (options.methodNumber < 0)
            return QStringLiteral("unknown method '%1' (one of: %2)")
                .arg(value, MethodTable::converterNames().join(QLatin1Char(' ')));
    } else if (name == QLatin1String("--into")) {
        if (value.isEmpty())
            return QStringLiteral("--into needs a folder");
        options.intoFolder = value;
        if (options.placement == Placement::Replace)
            return QStringLiteral("--replace and --into cannot be used together");
        options.placement = Placement::Into;
    } else if (name == QLatin1String("--ext")) {
        options.extensions = parseExtensions(value);
        if (options.extensions.isEmpty())
            return QStringLiteral("--ext needs at least one extension");
    } else if (name == QLatin1String("--report")) {
        if (value.isEmpty())
            return QStringLiteral("--report needs a file");
        options.reportPath = value;
    } else if (name == QLatin1String("--jobs")) {
        bool ok = false;
        options.jobs = value.toInt(&ok);
        if (!ok || options.jobs < 1 || options.jobs > kMostJobs)
            return QStringLiteral("--jobs needs a whole number from 1 to %1, not '%2'")
                .arg(kMostJobs)
                .arg(value);
    }
    return QString();
}

bool takesValue(const QString& name)
{
    static const QStringList names { QStringLiteral("--method"), QStringLiteral("--into"),
        QStringLiteral("--ext"), QStringLiteral("--report"), QStringLiteral("--jobs") };
    return names.contains(name);
}

// Applies one option without a value; returns the error, or empty.
QString applyFlag(ParsedCommandLine& parsed, const QString& name)
{
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        parsed.showHelp = true;
    } else if (name == QLatin1String("--quiet") || name == QLatin1String("-q")) {
        parsed.options.quiet = true;
    } else if (name == QLatin1String("--replace")) {
        if (parsed.options.placement == Placement::Into)
            return QStringLiteral("--replace and --into cannot be used together");
        parsed.options.placement = Placement::Replace;
    } else if (name == QLatin1String("--keep-times")) {
        parsed.options.keepTimes = true;
    } else {
        return QStringLiteral("unknown option '%1'").arg(name);
    }
    return QString();
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments, int defaultJobs)
{
    ParsedCommandLine parsed;
    parsed.options.jobs = defaultJobs;
    bool optionsEnded = false;
    for (qsizetype index = 0; index < arguments.size() && parsed.error.isEmpty(); ++index) {
        const QString& argument = arguments.at(index);
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            parsed.options.paths << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        if (!takesValue(name)) {
            parsed.error = equals < 0 ? applyFlag(parsed, name)
                                      : QStringLiteral("option '%1' takes no value").arg(name);
            continue;
        }
        if (equals < 0 && index + 1 >= arguments.size()) {
            parsed.error = QStringLiteral("option '%1' needs a value").arg(name);
            continue;
        }
        const QString value = equals < 0 ? arguments.at(++index) : argument.mid(equals + 1);
        parsed.error = applyValue(parsed.options, name, value);
    }
    if (parsed.error.isEmpty() && !parsed.showHelp && parsed.options.paths.isEmpty())
        parsed.error = QStringLiteral("no PATH given");
    return parsed;
}

ParsedCommandLine parseCommandLineBytes(const QList<QByteArray>& arguments, int defaultJobs)
{
    QStringList texts;
    QHash<QString, QByteArray> undecodable;
    for (const QByteArray& argument : arguments) {
        texts << displayName(argument);
        if (!nameSurvivesDecoding(argument))
            undecodable.insert(texts.last(), argument);
    }
    ParsedCommandLine parsed = parseCommandLine(texts, defaultJobs);
    for (const QString& path : std::as_const(parsed.options.paths)) {
        if (undecodable.contains(path))
            parsed.options.undecodablePaths.insert(path, undecodable.value(path));
    }
    return parsed;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: velmora-batch [--method NAME] [--replace | --into DIR] [--ext LIST] [--report FILE]\n"
        "                     [--jobs N] [--keep-times] [--quiet] PATH...\n"
        "\n"
        "Reduces TIFF files with the converter, verifying every result, and places them\n"
        "without ever overwriting a file that is not the original being replaced.\n"
        "\n"
        "  PATH            a file (taken whatever its extension) or a folder (scanned with\n"
        "                  its subfolders; symbolic links to folders are not followed)\n"
        "  --method NAME   none packbits lzw lzw-pred deflate g3 g3-2d g4 jpeg smallest\n"
        "                  (default lzw-pred); smallest: per page the smallest lossless\n"
        "                  encoding (PackBits, LZW, Deflate, each with or without predictor,\n"
        "                  CCITT G4 for black-and-white pages), estimated from a sample of\n"
        "                  the page's rows; the reason column says which each page got\n"
        "  (default)       write NAME-reduced.EXT beside each original\n"
        "  --into DIR      write under DIR, repeating the folder tree below each PATH\n"
        "                  (a file PATH lands directly in DIR)\n"
        "  --replace       replace each original, only when the result is smaller; the\n"
        "                  replacement keeps its owner, group, permissions, ACL and\n"
        "                  extended attributes, or the original stays (row: failed)\n"
        "  --keep-times    the written file keeps the original's access and modification\n"
        "                  times (without it they are the time of the save)\n"
        "  --ext LIST      extensions looked for in folders (default tif,tiff; any case)\n"
        "  --report FILE   CSV report path,bytes_before,bytes_after,status,reason, appended\n"
        "                  as each file ends; files it lists as done are skipped (resume)\n"
        "  --jobs N        converter processes at once (default: number of cores)\n"
        "  --quiet         no progress output\n"
        "  --help          this text\n"
        "\n"
        "Links and files with other names: a symbolic link to a file is reduced, but never\n"
        "replaced through the link (row: skipped); a file with hard links is never\n"
        "replaced (skipped); nothing is ever written through a symbolic link below DIR or\n"
        "beside an original (failed). A file reached under two names is reduced once\n"
        "(the second name: skipped). A file that changes while it is read or before its\n"
        "result is saved is left as it is (failed).\n"
        "\n"
        "Statuses: saved, replaced, kept-larger, skipped-exists, skipped, failed.\n"
        "Exit status: 0 when no file failed, 1 when any failed, 2 on a usage error or\n"
        "when the run cannot start (unusable report or one in use by another run, two\n"
        "inputs for one output, no room for the converter in the temporary folder),\n"
        "128 + the signal number when stopped (130 for Ctrl-C, 143 for SIGTERM).\n");
}
