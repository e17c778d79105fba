#pragma once

#include <QString>

// File-name pattern match: "*" any run of characters, "?" exactly one character, letters
// without regard to case. A pattern ending in ".*" also matches names without that dot,
// so "*.*" matches every name.
bool matchesWildcard(const QString& name, const QString& pattern);
