#pragma once

#include <QString>

// True for names the program cannot handle (control characters, "?", undecodable bytes).
bool isUnusableName(const QString& name);
