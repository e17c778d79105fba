#pragma once

#include <QString>

// How much `after` bytes differ from `before` as a share of `before`, in whole
// percent without a sign: "86", "0" only when equal, and "<1" for a change that
// rounds to nothing. Empty when `before` is not positive or `after` negative.
QString changeShareText(qint64 before, qint64 after);

// The same share with its sign and unit: "−86 %", "+18 %", "0 %" when equal;
// a small change reads "−<1 %" or "+<1 %", never "−0 %" or "+0 %".
QString changePercentText(qint64 before, qint64 after);
