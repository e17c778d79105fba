#pragma once

#include <QString>

// The system's text for errno value errorNumber, e.g. "Too many open files".
QString systemErrorText(int errorNumber);
// Throws AppError whose description is the system's text for errno value errorNumber.
[[noreturn]] void throwSystemError(int errorNumber);
