// Compares the engine's own mathematics (EngineMath) with this machine's C
// library and with a quadruple-precision reference (libquadmath), on every
// argument the engine can give them, and says where they differ:
//   - 81^v (the LFO's free rate) for every float v in 0..1;
//   - exp (-2 pi fc / fs) for the one-pole cut-offs at every integer rate
//     from 8 kHz to 384 kHz;
//   - (2 fs)^n, n = 0..4, of the bilinear design at the same rates.
// Too long for the test suite (minutes): run it by hand after a change to
// EngineMath or on a new C library.
//   tonvale_engine_math_check [--threads N] [--reference-everywhere]
// Without --reference-everywhere the reference is consulted where the engine
// and the C library differ (and for a sample of the rest); with it, for every
// value. Exits with 1 when the engine is not the reference rounded to nearest.
#include "CommandLine.h"
#include "EngineMath.h"

#include <quadmath.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
std::mutex printLock;

struct Counts
{
    std::atomic<std::uint64_t> values { 0 }, libraryDiffers { 0 }, engineWrong { 0 }, libraryWrong { 0 }, referenced { 0 };
};

void report (const char* what, const Counts& c)
{
    std::printf ("%s: %" PRIu64 " values; C library differs from the engine at %" PRIu64
                 "; checked against the reference: %" PRIu64 ", of which the engine is not nearest at %" PRIu64
                 " and the C library is not nearest at %" PRIu64 "\n",
                 what, c.values.load(), c.libraryDiffers.load(), c.referenced.load(), c.engineWrong.load(), c.libraryWrong.load());
}

template <typename T>
bool same (T a, T b) { return std::memcmp (&a, &b, sizeof a) == 0; }

void checkPowOf81 (unsigned threads, bool everywhere, Counts& counts)
{
    const float one = 1.0f;
    std::uint32_t last;
    std::memcpy (&last, &one, sizeof last);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back ([&, t] {
            std::uint64_t values = 0, differs = 0, engineWrong = 0, libraryWrong = 0, referenced = 0;
            for (std::uint64_t bits = t; bits <= last; bits += threads)
            {
                float v;
                const auto b = static_cast<std::uint32_t> (bits);
                std::memcpy (&v, &b, sizeof v);
                const float engine = EngineMath::pow (81.0f, v);
                const float library = powf (81.0f, v);
                ++values;
                const bool differ = ! same (engine, library);
                differs += differ ? 1 : 0;
                if (differ || everywhere || bits % 65537 == 0)
                {
                    ++referenced;
                    const float nearest = static_cast<float> (powq (static_cast<__float128> (81), static_cast<__float128> (v)));
                    engineWrong += same (engine, nearest) ? 0 : 1;
                    libraryWrong += same (library, nearest) ? 0 : 1;
                    if (! same (engine, nearest))
                    {
                        std::lock_guard<std::mutex> lock (printLock);
                        std::printf ("  81^%a: engine %a, nearest %a\n", static_cast<double> (v), static_cast<double> (engine),
                                     static_cast<double> (nearest));
                    }
                }
            }
            counts.values += values;
            counts.libraryDiffers += differs;
            counts.engineWrong += engineWrong;
            counts.libraryWrong += libraryWrong;
            counts.referenced += referenced;
        });
    for (auto& w : workers)
        w.join();
}

void checkOnePoleAndBilinear (Counts& expCounts, Counts& powerCounts)
{
    const float cutoffs[] = { 10.0f, 50.0f, 33.862751f };
    for (int rate = 8000; rate <= 384000; ++rate)
    {
        const double fs = static_cast<double> (static_cast<float> (rate));
        for (const float cutoff : cutoffs)
        {
            const double x = (static_cast<double> (cutoff) * -6.283185307179586) / fs;
            const double engine = EngineMath::exp (x), library = std::exp (x);
            const double nearest = static_cast<double> (expq (static_cast<__float128> (x)));
            ++expCounts.values;
            ++expCounts.referenced;
            expCounts.libraryDiffers += same (engine, library) ? 0 : 1;
            expCounts.engineWrong += same (engine, nearest) ? 0 : 1;
            expCounts.libraryWrong += same (library, nearest) ? 0 : 1;
        }
        const double K = fs + fs;
        __float128 exact = 1;
        for (int n = 0; n <= 4; ++n, exact *= K)
        {
            const double engine = EngineMath::integerPower (K, n), library = std::pow (K, static_cast<double> (n));
            const double nearest = static_cast<double> (exact);
            ++powerCounts.values;
            ++powerCounts.referenced;
            powerCounts.libraryDiffers += same (engine, library) ? 0 : 1;
            powerCounts.engineWrong += same (engine, nearest) ? 0 : 1;
            powerCounts.libraryWrong += same (library, nearest) ? 0 : 1;
        }
    }
}

const char* const usage =
    "Usage: tonvale_engine_math_check [--threads N] [--reference-everywhere]\n"
    "\n"
    "Compares the engine's exp, integer powers and 81^v with this machine's C\n"
    "library and a quadruple-precision reference, on every argument the engine\n"
    "can give them (minutes). Exit 0: the engine is the reference rounded to\n"
    "nearest everywhere; 1: it is not somewhere (each such value is printed).\n"
    "\n"
    "  --threads N              threads for 81^v, 1 to 1024 (default: one per\n"
    "                           processor thread)\n"
    "  --reference-everywhere   the reference for every value, not only where the\n"
    "                           engine and the C library differ (and a sample)\n"
    "  --help, -h               this text\n";
} // namespace

int main (int argc, char** argv)
{
    unsigned threads = std::max (1u, std::thread::hardware_concurrency());
    bool everywhere = false;
    cli::CommandLine commandLine ("tonvale_engine_math_check", usage);
    commandLine.option ("threads", "a whole number from 1 to 1024", cli::wholeNumber (1, 1024, threads))
        .flag ("reference-everywhere", everywhere);
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    Counts expCounts, powerCounts, powCounts;
    checkOnePoleAndBilinear (expCounts, powerCounts);
    report ("exp, one-pole cut-offs", expCounts);
    report ("(2 fs)^n, bilinear design", powerCounts);
    std::fflush (stdout);
    checkPowOf81 (threads, everywhere, powCounts);
    report ("81^v, v in 0..1", powCounts);

    const bool nearest = expCounts.engineWrong == 0 && powerCounts.engineWrong == 0 && powCounts.engineWrong == 0;
    return nearest ? 0 : 1;
}
