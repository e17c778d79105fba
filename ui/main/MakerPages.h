#pragma once

#include <QString>

// The maker's web pages.
inline constexpr const char* kHomePageAddress = "https://www.kestrova.example/";
inline constexpr const char* kContactPageAddress = "https://www.kestrova.example/contact/";

// The start-up draw: a whole number from 1 to 100 made from a uniform value in [0, 1).
int homePageDraw(double uniform);
// The drawn number on which the home page is opened.
inline constexpr int kHomePageNumber = 7;
// A uniform value in [0, 1) from a generator seeded with the time of day.
double uniformFromTimeOfDay();
