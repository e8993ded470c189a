/*
 * Routes a block by input count: mono processes left and copies it to right unless they alias,
 * stereo processes both, other counts leave the block untouched.
 */
#include "ModuleModel.h"

#include <algorithm>

void ModuleModel::process (float* left, float* right, int numSamples)
{
    if (numSamples <= 0)
        return;
    if (numInputs == 1)
    {
        processMono (left, numSamples);
        if (right != left)
            std::copy (left, left + numSamples, right);
    }
    else if (numInputs == 2)
    {
        processStereo (left, right, numSamples);
    }
}
