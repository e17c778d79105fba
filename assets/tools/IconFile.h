#pragma once

#include <QImage>
#include <QString>

// Writes one image as a Windows icon (.ico) or cursor (.cur) file with a single
// 32-bit entry (BGRA pixels plus the 1-bit transparency mask), the form that
// Qt's ico image plugin and every desktop read. Written beside the target and
// renamed over it when complete.
bool writeIconFile(const QString& path, const QImage& image);
bool writeCursorFile(const QString& path, const QImage& image, int hotspotX, int hotspotY);
