#pragma once

#include <QString>

// Texts naming what the converter writes for a method list position (see MethodTable).

// "Writes: LZW, no predictor — any image"
QString writesLine(int methodPosition);

// "Written as LZW, no predictor"
QString writtenAsText(int methodPosition);
