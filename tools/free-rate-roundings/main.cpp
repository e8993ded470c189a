// Writes engine/FreeRateRoundings.cpp, the values of the rate parameter v where
// the C library's powf (81, v) is not the nearest float to 81^v and the free
// LFO rate it gives differs from the one the nearest float gives; or checks that
// a file holds exactly what it would write. Goes through every float v in 0..1
// (about a minute on four cores).
//   tonvale_free_rate_roundings > engine/FreeRateRoundings.cpp
//   tonvale_free_rate_roundings --check engine/FreeRateRoundings.cpp
// Run it on Linux (glibc), whose rounding the engine keeps.

#include "EngineMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The free rate in Hz as the model frame computes it from 81^v, with the LFO's
// 0.01 Hz floor.
float flooredRate (float power)
{
    const float hz = ((power - 1.0f) * 0.0125f) * 20.0f;
    return hz < 0.01f ? 0.01f : hz;
}

std::uint32_t bitsOf (float f)
{
    std::uint32_t b;
    std::memcpy (&b, &f, sizeof b);
    return b;
}

struct Roundings
{
    std::vector<std::uint32_t> up, down;
    std::uint64_t differing = 0; // powf differs from the nearest float, whatever the rate
    bool adjacent = true;        // every difference is one unit in the last place
};

Roundings findRoundings()
{
    const std::uint32_t last = bitsOf (1.0f);
    const unsigned threads = std::max (1u, std::thread::hardware_concurrency());
    std::vector<Roundings> parts (threads);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back ([t, threads, last, &parts] {
            Roundings& r = parts[t];
            for (std::uint64_t b = t; b <= last; b += threads)
            {
                float v;
                const auto bits = static_cast<std::uint32_t> (b);
                std::memcpy (&v, &bits, sizeof v);
                const float library = powf (81.0f, v);
                // Far below the floor (81^v < 1.039) neither power can give a rate above it.
                const bool belowFloor = library < 1.039f;
                const float nearest = belowFloor ? library : EngineMath::pow (81.0f, v);
                if (bitsOf (nearest) == bitsOf (library))
                    continue;
                ++r.differing;
                const std::int64_t step = static_cast<std::int64_t> (bitsOf (library)) - bitsOf (nearest);
                if (step != 1 && step != -1)
                    r.adjacent = false;
                if (flooredRate (library) != flooredRate (nearest))
                    (step > 0 ? r.up : r.down).push_back (bits);
            }
        });
    for (auto& w : workers)
        w.join();
    Roundings all;
    for (const auto& p : parts)
    {
        all.up.insert (all.up.end(), p.up.begin(), p.up.end());
        all.down.insert (all.down.end(), p.down.begin(), p.down.end());
        all.differing += p.differing;
        all.adjacent = all.adjacent && p.adjacent;
    }
    std::sort (all.up.begin(), all.up.end());
    std::sort (all.down.begin(), all.down.end());
    return all;
}

void writeList (std::ostream& out, const char* name, const std::vector<std::uint32_t>& values)
{
    out << "const std::uint32_t " << name << "[] = {\n";
    for (std::size_t i = 0; i < values.size(); i += 8)
    {
        out << "   ";
        for (std::size_t k = i; k < std::min (values.size(), i + 8); ++k)
        {
            char text[24];
            std::snprintf (text, sizeof text, " 0x%08xu,", static_cast<unsigned> (values[k]));
            out << text;
        }
        out << "\n";
    }
    if (values.empty())
        out << "    0u, // none\n";
    out << "};\n"
           "const std::size_t " << name << "Count = " << values.size() << ";\n";
}

std::string source (const Roundings& r)
{
    std::ostringstream out;
    out << "// Written by tools/free-rate-roundings (tonvale_free_rate_roundings >\n"
           "// engine/FreeRateRoundings.cpp) from glibc's powf; not to be edited by hand.\n"
           "// Float bit patterns of the rate parameter, ascending.\n"
           "#include \"FreeRatePower.h\"\n"
           "\n"
           "namespace FreeRatePower\n"
           "{\n";
    writeList (out, "roundedUp", r.up);
    out << "\n";
    writeList (out, "roundedDown", r.down);
    out << "} // namespace FreeRatePower\n";
    return out.str();
}
} // namespace

int main (int argc, char** argv)
{
    const bool check = argc == 3 && std::string (argv[1]) == "--check";
    if (argc != 1 && ! check)
    {
        std::cerr << "usage: " << argv[0] << " [--check FILE]\n";
        return 2;
    }
    const Roundings r = findRoundings();
    std::cerr << "powf (81, v) differs from the nearest float at " << r.differing << " floats v in 0..1 near or above the rate floor; "
              << r.up.size() << " rounded up and " << r.down.size() << " rounded down change the free rate\n";
    if (! r.adjacent)
    {
        std::cerr << "a difference of more than one unit in the last place: the engine's pow is not the nearest float\n";
        return 1;
    }
    const std::string text = source (r);
    if (! check)
    {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    std::ifstream file (argv[2], std::ios::binary);
    std::ostringstream stored;
    stored << file.rdbuf();
    if (! file || stored.str() != text)
    {
        std::cerr << argv[2] << " differs from what this C library gives\n";
        return 1;
    }
    return 0;
}
