#pragma once

// Throws AppError whose description is the system's text for errno value errorNumber.
[[noreturn]] void throwSystemError(int errorNumber);
