#pragma once

#include <QString>

// The "Help" message: a short how-to (the steps, what each method writes, where the reduced files
// go), then the contact line.
QString helpMessageText();
