#pragma once

class QWidget;

// When the environment variable VELMORA_SCREENSHOT names a file, saves an
// image of the window there shortly after it is shown and quits; true when
// that mode is on.
bool scheduleScreenshotFromEnvironment(QWidget* window);
