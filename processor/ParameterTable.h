#pragma once

#include "ModelFrame.h"

// The nine host parameters, each described in one row and nowhere else. The
// processor makes its JUCE parameters, its ParamInfo records, its parameter
// indices and its routing to the models from these rows; the editor takes its
// knobs' reset values and the rate-sync steps from them. The order of the rows
// is the order of the host's parameter list, the program values and the XML.
//
// Row: name (also the patch XML's key), ID, JUCE class (Bool, Choice, Float)
// with what that class needs (the default; a choice's texts first), what a
// change reaches, and the value a double-click on the editor's knob gives.
#define TONVALE_PARAMETER_ROWS(ROW)                                                                                     \
    ROW (onBypass,   "Lpn2_000000", Bool,   (true),                      ParameterTable::audioPathOnly(),  ParameterTable::noKnob) \
    ROW (chorusType, "Lpn2_000010", Choice, (chorusTypeChoices, 0),      ParameterTable::modelSwitch(),    ParameterTable::noKnob) \
    ROW (rate,       "Lpn2_000100", Float,  (0.2f),                      ParameterTable::feeds (ModelParameters::rate),     0.2f) \
    ROW (rateSync,   "Lpn2_000101", Choice, (rateSyncChoices, 3),        ParameterTable::feeds (ModelParameters::rateSync), 1.0f / 6) \
    ROW (depth,      "Lpn2_000200", Float,  (0.2f),                      ParameterTable::feeds (ModelParameters::depth),    0.2f) \
    ROW (mix,        "Lpn2_000300", Float,  (0.5f),                      ParameterTable::feeds (ModelParameters::mix),      0.5) \
    ROW (level,      "Lpn2_000400", Float,  (0.5f),                      ParameterTable::feeds (ModelParameters::level),    0.5) \
    ROW (stereo,     "Lpn2_000500", Bool,   (false),                     ParameterTable::feeds (ModelParameters::stereoOn), ParameterTable::noKnob) \
    ROW (sync,       "Lpn2_000600", Bool,   (false),                     ParameterTable::feeds (ModelParameters::syncOn),   ParameterTable::noKnob)

namespace ParameterTable
{
inline constexpr const char* chorusTypeChoices[] = { "Ensemble", "Dimension", "Tribunal" };
inline constexpr const char* rateSyncChoices[] = { "8/1",  "4/1",  "2/1",   "1/1",  "1/2D", "1/2",   "1/2T",
                                                   "1/4D", "1/4",  "1/4T",  "1/8D", "1/8",  "1/8T",  "1/16D",
                                                   "1/16", "1/16T", "1/32D", "1/32", "1/32T" };

enum class Kind
{
    toggle,     // juce::AudioParameterBool
    choice,     // juce::AudioParameterChoice
    continuous  // juce::AudioParameterFloat
};

// What a change of the parameter reaches.
enum class Route
{
    audioPathOnly,  // processBlock reads it at every block; no model
    modelSwitch,    // the crossfade to the chosen model
    modelParameter  // one model parameter, in all three models
};

struct Values
{
    Kind kind;
    const char* const* choices; // a choice's texts, else none
    int numChoices;
    float rangeStart, rangeEnd, interval; // a float's range (skew 1, not symmetric)
    float defaultValue;                   // a bool 0 or 1, a choice's index, a float's value
};

constexpr Values Bool (bool on) { return { Kind::toggle, nullptr, 0, 0.0f, 1.0f, 0.0f, on ? 1.0f : 0.0f }; }

template <int N>
constexpr Values Choice (const char* const (&texts)[N], int defaultIndex)
{
    return { Kind::choice, texts, N, 0.0f, (float) (N - 1), 1.0f, (float) defaultIndex };
}

// Every float parameter runs from 0 to 1 in steps of 1e-5.
constexpr Values Float (float defaultValue) { return { Kind::continuous, nullptr, 0, 0.0f, 1.0f, 1e-5f, defaultValue }; }

struct Target
{
    Route route;
    int modelParameter; // ModelParameters::Index when route is modelParameter, else -1
};

constexpr Target audioPathOnly() { return { Route::audioPathOnly, -1 }; }
constexpr Target modelSwitch() { return { Route::modelSwitch, -1 }; }
constexpr Target feeds (ModelParameters::Index modelParameter) { return { Route::modelParameter, modelParameter }; }

// Parameters without a knob of their own (switches and buttons) reset nothing.
// A float reset value is the float widened to double (0.2f, not 0.2).
constexpr double noKnob = -1.0;

struct Row
{
    const char* name;
    const char* id;
    Values values;
    Target target;
    double knobResetValue;

    constexpr bool isToggle() const { return values.kind == Kind::toggle; }
    constexpr bool isChoice() const { return values.kind == Kind::choice; }
    // The largest stored number: a bool 0, a choice its last index, a float the
    // end of its range truncated to an integer.
    constexpr int maxValue() const
    {
        return isToggle() ? 0 : isChoice() ? values.numChoices - 1 : (int) values.rangeEnd;
    }
    constexpr bool feedsModel() const { return target.route == Route::modelParameter; }
};

#define TONVALE_PARAMETER_ROW(name, id, juceClass, values, target, reset) Row { #name, id, juceClass values, target, reset },
inline constexpr Row rows[] = { TONVALE_PARAMETER_ROWS (TONVALE_PARAMETER_ROW) };
#undef TONVALE_PARAMETER_ROW

inline constexpr int count = (int) (sizeof (rows) / sizeof (rows[0]));

// The processor hands the model parameters over in ascending model order (the
// models' settings are built up in that order), and it walks its own
// parameters to do so; so the rows must feed the models in ascending order.
constexpr bool feedsModelsInAscendingOrder()
{
    int last = -1;
    for (const auto& row : rows)
    {
        if (! row.feedsModel())
            continue;
        if (row.target.modelParameter <= last || row.target.modelParameter == ModelParameters::onBypass)
            return false;
        last = row.target.modelParameter;
    }
    return true;
}
static_assert (feedsModelsInAscendingOrder(), "parameters must feed the model parameters in ascending order");
static_assert (count <= 32, "the pending-change mask holds one bit per parameter");
} // namespace ParameterTable
