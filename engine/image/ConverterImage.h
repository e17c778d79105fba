#pragma once

#include <QByteArray>

// The bytes of the converter program carried inside this executable.
QByteArray embeddedConverterImage();
