/*
 * Turns the batch tool's command line into BatchOptions and supplies its help text.
 * parseCommandLine walks the arguments once, sending options without a value to applyFlag and
 * those with one to applyValue. It stops at the first error and only then checks combinations with
 * conflictOf. The byte-level entry points decode each argument with nameText and remember which
 * PATHs did not decode, keyed by their decoded text, so those files can still be reached by their
 * bytes. Parsing only records --files0-from names; addPathsFromFiles must be called afterwards to
 * add their PATHs.
 */
#include "batch/BatchOptions.h"

#include "engine/run/MethodCatalog.h"
#include "fs/NameBytes.h"

#include <QFile>

namespace {

// Upper bound for --jobs; a larger value is a usage error and is not clamped.
constexpr int kMostJobs = 1024;
constexpr int kMostDecodedGib = 1 << 20; // the converter's own ceiling

// Splits a comma list into lower-case extensions without a leading dot, dropping blanks and
// repeats: ".TIF, tiff,,tif" gives tif and tiff. A list of blanks gives an empty result, which
// applyValue reports.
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
// Sets `target` to `value` when it is a whole number from 1 to `most`; leaves it otherwise.
bool takeWholeNumber(const QString& value, int most, int& target)
{
    bool ok = false;
    // toInt fails on anything but a plain integer, such as "4x", "2.5" or an empty string, and
    // leaves ok false.
    const int number = value.toInt(&ok);
    if (!ok || number < 1 || number > most)
        return false;
    target = number;
    return true;
}

// Handles each name takesValue lists; a name with no branch here falls through and is accepted
// without effect. A later --method, --into, --ext, --report, --jobs or --max-decoded overrides an
// earlier one, while each --files0-from adds to a list.
QString applyValue(BatchOptions& options, const QString& name, const QString& value)
{
    if (name == QLatin1String("--method")) {
        // numberForName gives a negative number for an unknown name; the error lists every valid
        // name.
        options.methodNumber = MethodCatalog::numberForName(value);
        if (options.methodNumber < 0)
            return QStringLiteral("unknown method '%1' (one of: %2)")
                .arg(value, MethodCatalog::names().join(QLatin1Char(' ')));
    } else if (name == QLatin1String("--into")) {
        if (value.isEmpty())
            return QStringLiteral("--into needs a folder");
        options.intoFolder = value;
        // --replace and --into are checked in both orders: here when --replace came first, and in
        // applyFlag when --into did.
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
    } else if (name == QLatin1String("--files0-from")) {
        if (value.isEmpty())
            return QStringLiteral("--files0-from needs a file");
        options.filesFrom << value;
    } else if (name == QLatin1String("--jobs")) {
        if (!takeWholeNumber(value, kMostJobs, options.jobs))
            return QStringLiteral("--jobs needs a whole number from 1 to %1, not '%2'")
                .arg(kMostJobs)
                .arg(value);
    } else if (name == QLatin1String("--max-decoded")) {
        if (!takeWholeNumber(value, kMostDecodedGib, options.maxDecodedGib))
            return QStringLiteral("--max-decoded needs a whole number of GiB from 1 to %1, not '%2'")
                .arg(kMostDecodedGib)
                .arg(value);
    }
    return QString();
}

bool takesValue(const QString& name)
{
    // Must name exactly the options applyValue handles; a name missing here is treated as a flag,
    // and applyFlag rejects it as unknown.
    static const QStringList names { QStringLiteral("--method"), QStringLiteral("--into"),
        QStringLiteral("--ext"), QStringLiteral("--report"), QStringLiteral("--jobs"),
        QStringLiteral("--files0-from"), QStringLiteral("--max-decoded") };
    return names.contains(name);
}

// Applies one option without a value; returns the error, or empty.
QString applyFlag(ParsedCommandLine& parsed, const QString& name)
{
    // Repeating a flag is harmless; the only conflicts are --replace against --into and the two
    // larger-result flags against each other.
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
    } else if (name == QLatin1String("--version")) {
        parsed.showVersion = true;
    } else if (name == QLatin1String("--dry-run")) {
        parsed.options.dryRun = true;
    } else if (name == QLatin1String("--keep-larger") || name == QLatin1String("--copy-larger-originals")) {
        const LargerResult wanted
            = name == QLatin1String("--keep-larger") ? LargerResult::Write : LargerResult::CopyOriginal;
        // KeepOut is the unset state, so the same flag given twice passes and only the other flag
        // is refused.
        if (parsed.options.largerResult != LargerResult::KeepOut && parsed.options.largerResult != wanted)
            return QStringLiteral("--keep-larger and --copy-larger-originals cannot be used together");
        parsed.options.largerResult = wanted;
    } else {
        return QStringLiteral("unknown option '%1'").arg(name);
    }
    return QString();
}

// A problem of options that are each fine alone; empty when there is none.
QString conflictOf(const ParsedCommandLine& parsed)
{
    // Runs after every option has been read, so the order of the options does not matter for these
    // checks.
    const BatchOptions& options = parsed.options;
    if (options.largerResult == LargerResult::CopyOriginal && options.placement != Placement::Into)
        return QStringLiteral("--copy-larger-originals needs --into DIR");
    if (options.largerResult == LargerResult::Write && options.placement == Placement::Replace)
        return QStringLiteral("--keep-larger cannot be used with --replace (only a smaller result replaces "
                              "an original)");
    // --help or --version without a PATH is usable. Otherwise a PATH or a --files0-from list is
    // needed, because the list's names are only read later.
    if (!parsed.showHelp && !parsed.showVersion && options.paths.isEmpty() && options.filesFrom.isEmpty())
        return QStringLiteral("no PATH given");
    return QString();
}

// "-j4" -> "--jobs=4", "-j" -> "--jobs"; other arguments as they are.
QString longForm(const QString& argument)
{
    // Any argument starting with -j is rewritten, so "-j4" becomes "--jobs=4" and "-jx" becomes
    // "--jobs=x", which takeWholeNumber then refuses.
    if (!argument.startsWith(QLatin1String("-j")))
        return argument;
    return argument.size() == 2 ? QStringLiteral("--jobs") : QStringLiteral("--jobs=") + argument.mid(2);
}

} // namespace

// defaultJobs stands until a --jobs or -j option replaces it.
ParsedCommandLine parseCommandLine(const QStringList& arguments, int defaultJobs)
{
    ParsedCommandLine parsed;
    parsed.options.jobs = defaultJobs;
    bool optionsEnded = false;
    // The loop stops at the first error, so later arguments are neither applied nor checked.
    for (qsizetype index = 0; index < arguments.size() && parsed.error.isEmpty(); ++index) {
        // The rewritten form is used only for option handling. A PATH is stored from
        // arguments.at(index), so a file named "-jx" given after "--" keeps its name.
        const QString argument = longForm(arguments.at(index));
        // A lone "-" and anything not starting with '-' are PATHs, as is every argument after
        // "--".
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            parsed.options.paths << arguments.at(index);
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // Only the first '=' splits, so "--ext=a=b" gives the name --ext and the value "a=b";
        // "--quiet=1" is refused because flags take no value.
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
        // Without '=', the next argument is the value whatever it looks like: "--report --quiet"
        // sends the report to a file named --quiet.
        const QString value = equals < 0 ? arguments.at(++index) : argument.mid(equals + 1);
        parsed.error = applyValue(parsed.options, name, value);
    }
    // Conflicts are checked only when every argument parsed cleanly, so at most one error is
    // reported.
    if (parsed.error.isEmpty())
        parsed.error = conflictOf(parsed);
    return parsed;
}

ParsedCommandLine parseCommandLineBytes(const QList<QByteArray>& arguments, int defaultJobs)
{
    QStringList texts;
    // Maps the decoded text of each argument whose bytes do not survive decoding back to those
    // bytes.
    QHash<QString, QByteArray> undecodable;
    for (const QByteArray& argument : arguments) {
        texts << nameText(argument);
        if (!nameSurvivesDecoding(argument))
            undecodable.insert(texts.last(), argument);
    }
    ParsedCommandLine parsed = parseCommandLine(texts, defaultJobs);
    // Only arguments that ended up as PATHs are recorded; an undecodable option value keeps just
    // its decoded text.
    for (const QString& path : std::as_const(parsed.options.paths)) {
        if (undecodable.contains(path))
            parsed.options.undecodablePaths.insert(path, undecodable.value(path));
    }
    return parsed;
}

// Does the same bookkeeping as parseCommandLineBytes for one PATH added after parsing, such as a
// name from a --files0-from list.
void addPathBytes(BatchOptions& options, const QByteArray& path)
{
    options.paths << nameText(path);
    if (!nameSurvivesDecoding(path))
        options.undecodablePaths.insert(options.paths.last(), path);
}

QList<QByteArray> namesFromNulSeparated(const QByteArray& text)
{
    QList<QByteArray> names;
    // "a\0b\0\0" splits into a, b and two empty pieces; the empty pieces, including the one after
    // a final NUL, are dropped.
    for (const QByteArray& name : text.split('\0')) {
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

bool addPathsFromFiles(BatchOptions& options, QString& error)
{
    for (const QString& listPath : std::as_const(options.filesFrom)) {
        QFile list;
        // "-" reads standard input instead of a file named -.
        const bool standardInput = listPath == QLatin1String("-");
        const bool opened = standardInput ? list.open(stdin, QIODevice::ReadOnly)
                                          : (list.setFileName(listPath), list.open(QIODevice::ReadOnly));
        const QByteArray text = opened ? list.readAll() : QByteArray();
        // The error is checked after readAll as well, so a read that fails part way is refused
        // instead of giving a partial list. The first unreadable list ends the loop, but PATHs
        // from earlier lists stay in options.paths. errorString is lowered so it reads as part of
        // the sentence.
        if (!opened || list.error() != QFileDevice::NoError) {
            error = QStringLiteral("cannot read the list of PATHs %1: %2")
                        .arg(standardInput ? QStringLiteral("on standard input") : listPath,
                            list.errorString().toLower());
            return false;
        }
        for (const QByteArray& name : namesFromNulSeparated(text))
            addPathBytes(options, name);
    }
    return true;
}

QString usageText()
{
    // The method names are joined from MethodCatalog at run time and methodsText is appended, so
    // the help follows the catalogue.
    return QStringLiteral(
               "Usage: velmora-batch [--method NAME] [--replace | --into DIR] [--keep-larger |\n"
               "                     --copy-larger-originals] [--ext LIST] [--report FILE] [-j N]\n"
               "                     [--keep-times] [--max-decoded GIB] [--files0-from FILE]\n"
               "                     [--dry-run] [--quiet] PATH...\n"
               "       velmora-batch --help | --version\n"
               "\n"
               "Reduces TIFF files with the converter, verifying every result, and places them\n"
               "without ever overwriting a file that is not the original being replaced.\n"
               "\n"
               "  PATH            a file (taken whatever its extension) or a folder (scanned with\n"
               "                  its subfolders; symbolic links to folders are not followed)\n"
               "  --method NAME   ")
        + MethodCatalog::names().join(QLatin1Char(' '))
        + QStringLiteral(
            "\n"
            "                  (default lzw-pred; the window's captions are listed below);\n"
            "                  smallest: per page the smallest lossless encoding (PackBits,\n"
            "                  LZW, Deflate, each with or without predictor, CCITT G4 for\n"
            "                  black-and-white pages), estimated from a sample of the page's\n"
            "                  rows; the reason column says which each page got\n"
            "  (default)       write NAME-reduced.EXT beside each original\n"
            "  --into DIR      write under DIR, repeating the folder tree below each PATH\n"
            "                  (a file PATH lands directly in DIR; DIR itself is never scanned)\n"
            "  --replace       replace each original, only when the result is smaller; the\n"
            "                  replacement keeps its owner, group, permissions, ACL and\n"
            "                  extended attributes, or the original stays (row: failed)\n"
            "  A result that is not smaller than its original is not written (row:\n"
            "  kept-larger), beside and under --into alike, unless:\n"
            "  --keep-larger   it is written all the same (row: saved)\n"
            "  --copy-larger-originals\n"
            "                  with --into only: a copy of the original goes to DIR instead\n"
            "                  (row: saved, \"the original copied: the result was not smaller\"),\n"
            "                  so the tree under DIR is complete and never larger\n"
            "  --keep-times    the written file keeps the original's access and modification\n"
            "                  times (without it they are the time of the save)\n"
            "  --ext LIST      extensions looked for in folders (default tif,tiff; any case)\n"
            "  --report FILE   CSV report path,bytes_before,bytes_after,status,reason, appended\n"
            "                  as each file ends; files it lists as done are skipped (resume)\n"
            "  -j, --jobs N    converter processes at once (default: number of cores)\n"
            "  --max-decoded GIB\n"
            "                  decoded pixel data any one file may make, in GiB (default 2);\n"
            "                  beyond it, 4096 bytes per byte of pixel data the file stores\n"
            "                  (strips and tiles sharing bytes count them once); a file that\n"
            "                  would decode more fails at once; see Limits below\n"
            "  --files0-from FILE\n"
            "                  also take the PATHs named in FILE, separated by NUL bytes as\n"
            "                  'find -print0' writes them ('-': standard input); empty names\n"
            "                  are ignored; a FILE that cannot be read is a usage error\n"
            "  --dry-run       print on standard output one line per file, 'PATH -> DESTINATION'\n"
            "                  or 'PATH: STATUS REASON', and stop: no converter runs, nothing\n"
            "                  is written, the report is only read (results that would not be\n"
            "                  smaller cannot be known before converting)\n"
            "  --quiet         no progress output\n"
            "  --help          this text\n"
            "  --version       the program's name and version\n"
            "\n"
            "Progress goes to the error output, one line per file when it is not a terminal\n"
            "(\"[3/10] saved PATH (1.2 MiB -> 300.0 KiB) -> DESTINATION\"). Sizes are in\n"
            "binary units with one decimal: 1 KiB = 1024 bytes, MiB, GiB, TiB.\n"
            "\n"
            "Links and files with other names: a symbolic link to a file is reduced, but never\n"
            "replaced through the link (row: skipped); a file with hard links is never\n"
            "replaced (skipped); nothing is ever written through a symbolic link below DIR or\n"
            "beside an original (failed). A file reached under two names is reduced once\n"
            "(the second name: skipped). A file that changes while it is read or before its\n"
            "result is saved is left as it is (failed).\n"
            "\n"
            "Limits: the converter refuses (failed) a file of more than 100000 pages, a page\n"
            "of more than 2^31 pixels, a row or a separate plane's row of more than 8 MiB, a\n"
            "tile of more than 256 MiB or a row of tiles of more than 64 MiB, more than 16\n"
            "separate planes, a page whose tag values (EXIF and GPS included) hold more than\n"
            "64 MiB, and a file that decodes to more than 2 GiB plus 4096 bytes per byte of\n"
            "pixel data it stores. The last is raised by --max-decoded, the tag values by\n"
            "VELMORA_MAX_TAG_MIB=MIB in the environment.\n"
            "\n"
            "Statuses: saved, replaced, kept-larger, skipped-exists, skipped, failed.\n"
            "Exit status: 0 when no file failed (and after --help, --version, --dry-run),\n"
            "1 when any failed, 2 on a usage error or when the run cannot start (unusable\n"
            "report or one in use by another run, a --files0-from FILE that cannot be read,\n"
            "two inputs for one output, no room for the converter in the temporary folder),\n"
            "128 + the signal number when stopped (130 for Ctrl-C, 143 for SIGTERM).\n"
            "\n")
        + methodsText();
}

namespace {

QString methodRow(const QString& caption, const QString& name, const QString& written)
{
    // A negative field width left-aligns, so the caption is padded to 22 characters and the name
    // to 10. This keeps short entries in columns; longer entries are not cut and push later
    // columns right.
    return QStringLiteral("  %1 %2 %3\n").arg(caption, -22).arg(name, -10).arg(written);
}

QString methodRow(const CompressionMethod& method)
{
    // A method with a negative listPosition has no caption of its own in the window's list, so it
    // is shown as not in the list.
    const QString caption = method.listPosition < 0 ? QStringLiteral("(not in the list)") : method.caption;
    return methodRow(caption, method.name, QStringLiteral("%1; %2").arg(method.written, method.images));
}

} // namespace

QString methodsText()
{
    QString text = QStringLiteral("Methods: the window's method list beside --method (the captions are\n"
                                  "kept as they always were; go by what the file gets):\n")
        + methodRow(QStringLiteral("Window's caption"), QStringLiteral("--method"),
            QStringLiteral("What the file gets; which images"));
    // After the heading row come the listed methods, then every method from methods() whose
    // listPosition is negative.
    for (const CompressionMethod& method : MethodCatalog::listedMethods())
        text += methodRow(method);
    for (const CompressionMethod& method : MethodCatalog::methods()) {
        if (method.listPosition < 0)
            text += methodRow(method);
    }
    return text;
}
