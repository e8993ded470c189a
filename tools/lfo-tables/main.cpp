// Writes engine/LfoTables.cpp, the LFOs' wavetables as fixed values, or checks
// that a file holds exactly what it would write:
//   tonvale_lfo_tables > engine/LfoTables.cpp
//   tonvale_lfo_tables --check engine/LfoTables.cpp
// The values come from the C library's logf and cosf, evaluated in float in the
// order the oscillators always computed them; run it on Linux (glibc), where
// the tables were first made.

#include "CommandLine.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
// Every table has this many entries; writeTable prints eight per row, so this must stay a multiple
// of eight (1024 gives 128 rows).
constexpr int size = 1024;

// Maps 0 to 0 and 1 to 1 along a log curve. At v = 0 the quotient is 2.2313356 / 2.2313356, whose
// log is 0. At v = 1 the denominator is 1.0, so the result is log(2.2313356) / log(2.2313356).
float logWarp (float v)
{
    return std::log (2.2313356f / (1.2313356f - (v * 1.2313356f - 1.0f))) / std::log (2.2313356f);
}

float raisedCosine (float x)
{
    const float wrapped = x > 1.0f ? x - 1.0f : x;
    // Shifting and halving the cosine keeps every value in the range 0 to 1.
    return std::cos (wrapped * 6.2831855f) * 0.5f + 0.5f;
}

void writeTable (std::ostream& out, const float* values)
{
    out << "    {\n";
    for (int i = 0; i < size; i += 8)
    {
        out << "       ";
        for (int k = i; k < i + 8; ++k)
        {
            char text[32];
            // %a prints the float's exact bits as a hexadecimal literal, so the compiled table
            // holds the same value with no decimal rounding; the f suffix keeps it a float.
            std::snprintf (text, sizeof text, " %af,", static_cast<double> (values[k]));
            out << text;
        }
        out << "\n";
    }
    out << "    },\n";
}

std::string tablesSource()
{
    // Static storage keeps the five 1024-float tables off the stack.
    static float triangle[2][size];
    static float cosine[3][size];
    for (int i = 0; i < size; ++i)
    {
        // t steps by 1/1024, from 0 up to 1023/1024.
        const float t = static_cast<float> (i) * 0.0009765625f;
        // Rises from 0 to 1 over the first half, then falls back: t = 0.25 gives 0.5, t = 0.5
        // gives 1, t = 0.75 gives 0.5.
        const float tri = t < 0.5f ? t + t : 1.0f - ((t - 0.5f) + (t - 0.5f));
        triangle[0][i] = logWarp (tri);
        // The second triangle mirrors the first before warping, not after, so it is not the warped
        // result inverted.
        triangle[1][i] = logWarp (1.0f - tri);

        // The phase starts half a cycle in; the other two tables are offset by a further two
        // thirds and one third of a cycle.
        const float a = static_cast<float> (i) * 0.0009765625f + 0.5f;
        cosine[0][i] = raisedCosine (a);
        cosine[1][i] = raisedCosine (a + 0.6666667f);
        cosine[2][i] = raisedCosine (a + 0.33333334f);
    }

    std::ostringstream out;
    // This text must match the committed file byte for byte, or --check reports a difference.
    out << "// Written by tools/lfo-tables (tonvale_lfo_tables > engine/LfoTables.cpp); not\n"
           "// to be edited by hand. Exact float values in hexadecimal.\n"
           "#include \"LfoTables.h\"\n"
           "\n"
           "namespace LfoTables\n"
           "{\n"
           "const float warpedTriangle[2][size] = {\n";
    writeTable (out, triangle[0]);
    writeTable (out, triangle[1]);
    out << "};\n"
           "\n"
           "const float raisedCosine[3][size] = {\n";
    writeTable (out, cosine[0]);
    writeTable (out, cosine[1]);
    writeTable (out, cosine[2]);
    out << "};\n"
           "} // namespace LfoTables\n";
    return out.str();
}

const char* const usage =
    "Usage: tonvale_lfo_tables [--check FILE]\n"
    "\n"
    "Writes engine/LfoTables.cpp, the LFOs' wavetables, on stdout:\n"
    "  tonvale_lfo_tables > engine/LfoTables.cpp\n"
    "\n"
    "  --check FILE   writes nothing; exit 0 when FILE holds exactly those tables,\n"
    "                 1 when it does not\n"
    "  --help, -h     this text\n";
} // namespace

int main (int argc, char** argv)
{
    std::string checked;
    cli::CommandLine commandLine ("tonvale_lfo_tables", usage);
    commandLine.option ("check", "a file name", cli::anyText (checked));
    // A returned code ends the run with that exit code before any table is built.
    if (auto code = commandLine.parse (argc, argv))
        return *code;

    const std::string source = tablesSource();
    if (checked.empty())
    {
        std::cout << source;
        // A failed write to stdout gives exit code 1.
        return std::cout.good() ? 0 : 1;
    }
    // Binary mode keeps line endings as stored, so the comparison is byte for byte on every
    // platform.
    std::ifstream file (checked, std::ios::binary);
    if (! file)
    {
        std::cerr << "cannot read " << checked << "\n";
        return 1;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // The whole file is compared with the freshly built text, so any differing byte, whitespace
    // included, fails the check.
    if (text.str() == source)
        return 0;
    std::cerr << checked << " differs from the tables this C library gives; "
              << "rewrite it only when the engine is meant to play new tables\n";
    return 1;
}
