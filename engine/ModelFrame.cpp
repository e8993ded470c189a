/*
 * Defines finiteOrSilence out of line by delegating to baselineLanes::inputSample.
 */
#include "ModelFrame.h"

#include "BlockSteps.h"

// Always uses the baseline build, whichever lane variant is active.
double finiteOrSilence (float x) { return baselineLanes::inputSample (x); }
