#pragma once

#include <QMetaType>
#include <QString>

// One row of the results: an input file of the run and what became of it.
struct ResultRow {
    QString inputPath;
    QString sizeBefore; // size text of the input, measured before the conversion
    QString sizeAfter; // size text of the reduced file, or "Fail to reduce"
    QString reducedPath; // the reduced file inside the run folder (exists only when reduced)
    bool reduced = false;
    qint64 bytesBefore = -1;
    qint64 bytesAfter = -1;
    QString failureReason; // the converter's one-line reason when nothing was written
};

inline constexpr const char* kFailToReduce = "Fail to reduce";

// The row's tool tip: the share saved ("−86 %"), "larger than the original
// (+18 %)", or why the converter wrote nothing.
QString resultToolTip(const ResultRow& row);
// The reduced file is larger than its input.
bool resultGrew(const ResultRow& row);

Q_DECLARE_METATYPE(ResultRow)
