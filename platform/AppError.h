#pragma once

#include <stdexcept>

// A failure of one statement; its text is the description the program shows
// (in the "Application Error" box, see ErrorTrap).
class AppError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
