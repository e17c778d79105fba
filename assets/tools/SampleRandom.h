#pragma once

#include <cstdint>

// Small deterministic generator (xorshift64*): the samples must come out
// byte-identical on every build, whatever the standard library does.
class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed)
        : state_(seed ? seed : 0x9E3779B97F4A7C15ull)
    {
    }

    std::uint64_t next()
    {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double between(double low, double high) { return low + (high - low) * unit(); }
    int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

private:
    std::uint64_t state_;
};

// Position-dependent noise in [0, 1): the same pixel always gets the same value.
inline double hashNoise(int x, int y, std::uint32_t salt)
{
    std::uint64_t h = static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) * 0x9E3779B1ull
        ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) * 0x85EBCA77ull ^ salt * 0xC2B2AE3Dull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h & 0xFFFFFF) / 16777216.0;
}
