#pragma once

#include <QList>
#include <QString>

// Every compression method of the converter, one record per converter number 0 to 9: the one place
// that says what each method is called, where the window's method list shows it, what the file gets
// and which images it takes. The window's list, its tool tips, the help texts and the command line
// read it from here.
struct CompressionMethod {
    int number = 0; // sent to the converter after "-c"
    QString name; // the command line's --method NAME
    int listPosition = -1; // position in the window's method list, -1 when it is not listed
    QString caption; // the list's caption (kept as it always was), empty when not listed
    QString written; // what the file gets ("LZW with predictor")
    QString images; // which images it takes ("any image")
    bool lossless = true;
    QString advice; // when to pick it, the end of the tool tip
};

namespace MethodCatalog {

// All methods, indexed by converter number.
const QList<CompressionMethod>& methods();

// The methods of the window's list, in list order.
QList<CompressionMethod> listedMethods();

// The method at a list position; number 0 (uncompressed) when nothing is selected (-1) or the
// position lies outside the list.
const CompressionMethod& atListPosition(int position);

// The converter number of a --method name (any case), -1 for another name.
int numberForName(const QString& name);

// The --method names, by converter number.
QStringList names();

// The list's captions, in list order.
QStringList captions();

// "Writes <written>, lossless. Works on <images>; <advice>."
QString toolTip(const CompressionMethod& method);

} // namespace MethodCatalog
