#include "fs/SystemError.h"

#include "platform/ErrorTrap.h"

#include <cstring>

void throwSystemError(int errorNumber)
{
    throw AppError(std::strerror(errorNumber));
}
