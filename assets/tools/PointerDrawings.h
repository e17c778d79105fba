#pragma once

#include <QImage>
#include <QPoint>

// Velmora's own pointer drawings, 32 x 32, white with a black outline.
// The hand points up with the index finger; its hot spot is the fingertip.
QImage drawHandPointer();
QPoint handPointerHotspot();
// Four arrows pointing away from the centre: "this entry is being moved".
QImage drawDragPointer();
