#pragma once

#include <QString>
#include <QStringList>

// The eight compression methods offered in the method list, in list order.
// The number sent to the converter depends on the list position alone.
namespace MethodTable {

// Captions of the method list, positions 0 to 7.
QStringList captions();

// What the converter writes for a list position: the compression in words ("LZW, no predictor") and
// the images it applies to ("any image"). With nothing selected (number 0) the file is written
// uncompressed.
struct WrittenCompression {
    QString compression;
    QString images;
};
WrittenCompression writtenForPosition(int position);

// Number sent after "-c" for a selected list position: position + 1, or 0
// when nothing is selected (position -1 or out of range).
int numberForPosition(int position);

// The converter's own names for its numbers 0 to 9 ("none", "packbits",
// "lzw", "lzw-pred", "deflate", "g3", "g3-2d", "g4", "jpeg", "smallest"):
// the command line's --method. Number 9 (the smallest lossless encoding per
// page) has no place in the method list.
QStringList converterNames();

// The converter's number for one of its names (any case), -1 for another name.
int numberForConverterName(const QString& name);

// Argument vector after the converter's own path, in order:
// -out tiff -multi -c <number> -o <output> <input>
QStringList converterArguments(int number, const QString& outputPath, const QString& inputPath);

} // namespace MethodTable
