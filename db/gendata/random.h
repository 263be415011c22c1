#pragma once

#include <cstdint>

namespace gendata {

// splitmix64: the same numbers from the same seed on every compiler and library, which the
// standard distributions do not promise. Each table draws from its own stream so that changing
// one count leaves the rows of the other tables as they were.
class Random
{
public:
    Random(std::uint64_t seed, std::uint64_t stream)
        : m_state(seed * 0x9E3779B97F4A7C15ull + stream * 0xD1B54A32D192ED03ull)
    {
    }

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 <= result < n; the modulo bias is far below anything the data is used for.
    std::uint64_t below(std::uint64_t n) { return next() % n; }
    bool percent(unsigned chance) { return below(100) < chance; }

private:
    std::uint64_t m_state;
};

} // namespace gendata
