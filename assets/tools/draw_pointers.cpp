// Draws Velmora's pointer files into the folder given as the only argument:
// "HAND-M.CUR" (the hand over push buttons) and "drag.ico" (moving a job entry).
#include "IconFile.h"
#include "PointerDrawings.h"

#include <QTextStream>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: draw_pointers <output folder>\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + "/";
    const QPoint hotspot = handPointerHotspot();
    if (!writeCursorFile(folder + "HAND-M.CUR", drawHandPointer(), hotspot.x(), hotspot.y())) {
        QTextStream(stderr) << "cannot write " << folder << "HAND-M.CUR\n";
        return 1;
    }
    if (!writeIconFile(folder + "drag.ico", drawDragPointer())) {
        QTextStream(stderr) << "cannot write " << folder << "drag.ico\n";
        return 1;
    }
    return 0;
}
