// The README's methods table and the manual pages say of every method what the catalog says: its
// --method name, its caption, what the file gets and which images it takes.

#include "engine/run/MethodCatalog.h"

#include <QFile>
#include <QTest>

namespace {

// Reads a file under the folder named by VELMORA_SOURCE_DIR and gives an empty string when it
// cannot be opened.
QString sourceFile(const QString& relativePath)
{
    QFile file(qEnvironmentVariable("VELMORA_SOURCE_DIR") + QLatin1Char('/') + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A manual page's lines with troff's escaped hyphens as plain ones.
QStringList manualLines(const QString& relativePath)
{
    // The page writes hyphens as troff's escaped form, so they are turned back into plain hyphens
    // before lines are compared with catalog text such as a --method name.
    return sourceFile(relativePath)
        .replace(QStringLiteral("\\-"), QStringLiteral("-"))
        .split(QLatin1Char('\n'));
}

// The cells of a Markdown table row, trimmed; empty for any other line.
QStringList tableCells(const QString& line)
{
    if (!line.startsWith(QLatin1Char('|')))
        return {};
    // Splitting "| a | b |" on the pipe gives "", " a ", " b ", "". Dropping the first and last
    // pieces and trimming the rest leaves { "a", "b" }.
    QStringList cells = line.split(QLatin1Char('|'));
    cells.removeFirst();
    cells.removeLast();
    for (QString& cell : cells)
        cell = cell.trimmed();
    return cells;
}

} // namespace

class TestMethodDocs : public QObject {
    Q_OBJECT
private slots:
    void readmeTableRowPerMethod()
    {
        const QStringList lines = sourceFile(QStringLiteral("README.md")).split(QLatin1Char('\n'));
        QVERIFY(!lines.isEmpty());
        for (const CompressionMethod& method : MethodCatalog::methods()) {
            // A method with a negative listPosition has no place in the window's list, so its
            // README row shows a fixed placeholder instead of a caption.
            const QString caption
                = method.listPosition < 0 ? QStringLiteral("(velmora-batch only)") : method.caption;
            const QStringList expected { caption, QLatin1Char('`') + method.name + QLatin1Char('`'),
                method.written, method.images };
            int rows = 0;
            for (const QString& line : lines) {
                const QStringList cells = tableCells(line);
                // Rows are found by the backticked name in the second cell. Each method must match
                // exactly one row, and that row's first four cells must be caption, name, written
                // and images in that order. Any cells after the fourth are not checked.
                if (cells.value(1) == expected[1]) {
                    ++rows;
                    QCOMPARE(cells.mid(0, 4), expected);
                }
            }
            QVERIFY2(rows == 1, qPrintable(method.name));
        }
    }

    void batchManualEntryPerMethod()
    {
        const QStringList lines = manualLines(QStringLiteral("doc/man/velmora-batch.1"));
        const qsizetype section = lines.indexOf(QStringLiteral(".SH METHODS"));
        // indexOf gives -1 when the heading is missing; requiring a value above zero also rejects
        // a heading on the very first line.
        QVERIFY(section > 0);
        for (const CompressionMethod& method : MethodCatalog::methods()) {
            // The search starts at the METHODS heading and matches whole lines. Each entry must be
            // ".TP", then ".B name", then "written; images.", then the line about the window.
            const qsizetype at = lines.indexOf(QStringLiteral(".B ") + method.name, section);
            QVERIFY2(at > 0 && lines.value(at - 1) == QLatin1String(".TP"), qPrintable(method.name));
            QCOMPARE(lines.value(at + 1), QStringLiteral("%1; %2.").arg(method.written, method.images));
            const QString listed = method.listPosition < 0
                ? QStringLiteral("Not in the window's method list.")
                : QStringLiteral("Window's caption: %1.").arg(method.caption);
            QCOMPARE(lines.value(at + 2), listed);
        }
    }

    void windowManualRowPerListedMethod()
    {
        const QStringList lines = manualLines(QStringLiteral("doc/man/velmora.1"));
        for (const CompressionMethod& method : MethodCatalog::listedMethods()) {
            // The window's page gives each listed method as one tab-separated line of caption,
            // written and images; methods left out of the list are not looked for.
            const QString row
                = QStringList { method.caption, method.written, method.images }.join(QLatin1Char('\t'));
            QVERIFY2(lines.contains(row), qPrintable(row));
        }
    }
};

QTEST_GUILESS_MAIN(TestMethodDocs)
#include "test_methoddocs.moc"
