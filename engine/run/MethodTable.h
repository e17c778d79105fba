#pragma once

#include <QString>
#include <QStringList>

// The window's method list seen by a run: what a list position writes and which number it sends to
// the converter, read from MethodCatalog.
namespace MethodTable {

// What the converter writes for a list position: the compression in words ("LZW, no predictor") and
// the images it applies to ("any image"). With nothing selected (number 0) the file is written
// uncompressed.
struct WrittenCompression {
    QString compression;
    QString images;
};
WrittenCompression writtenForPosition(int position);

// Number sent after "-c" for a selected list position, or 0 when nothing is selected (position -1
// or out of range).
int numberForPosition(int position);

// Argument vector after the converter's own path, in order:
// -out tiff -multi -c <number> -o <output> <input>
QStringList converterArguments(int number, const QString& outputPath, const QString& inputPath);

} // namespace MethodTable
