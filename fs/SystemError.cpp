/*
 * Turns an errno value into the system's message text, either returned as a QString or thrown as
 * AppError.
 */
#include "fs/SystemError.h"

#include "platform/AppError.h"

#include <cstring>

QString systemErrorText(int errorNumber)
{
    return QString::fromUtf8(std::strerror(errorNumber));
}

void throwSystemError(int errorNumber)
{
    throw AppError(std::strerror(errorNumber));
}
