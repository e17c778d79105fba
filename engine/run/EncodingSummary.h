#pragma once

#include <QString>

// The encodings of a file's pages as the converter lists them ("G4, G4,
// LZW+predictor"), counted in the order first met: "3 pages: 2 G4, 1
// LZW+predictor"; one page: "1 page: LZW+predictor". Empty for an empty list.
QString encodingSummary(const QString& encodings);
