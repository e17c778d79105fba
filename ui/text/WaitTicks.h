#pragma once

#include <QString>
#include <optional>

// The progress display while the converter runs: one tick per 100 ms; from
// tick 50 the bar text carries a "Please wait.. " counter, and every 150 ticks
// the bar creeps forward within the share of the current file.
namespace WaitTicks {

inline constexpr int kTickMilliseconds = 100;
inline constexpr int kCounterFromTick = 50;
inline constexpr int kCreepEveryTicks = 150;

// Rounds to the nearest whole number, halves to the even neighbour.
int roundHalfEven(double value);

// 100 / N / 10, rounded half to even (N = 4 gives 2, N = 20 gives 0).
int creepStep(int jobCount);
// 100 / N + base value - step, rounded half to even.
int creepLimit(int jobCount, int baseValue);

// What one tick shows; nothing before tick 50.
struct TickDisplay {
    std::optional<QString> text;
    std::optional<int> value;
};
TickDisplay displayAtTick(int tick, const QString& baseText, int baseValue, int jobCount);

// The bar text once the converter has ended.
QString textAfterWait(const QString& baseText);

} // namespace WaitTicks
