#include "fs/SystemError.h"

#include "platform/AppError.h"

#include <cstring>

void throwSystemError(int errorNumber)
{
    throw AppError(std::strerror(errorNumber));
}
