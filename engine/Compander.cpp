#include "Compander.h"

float sidechainCutoff (float capacitance)
{
    // 62831.855 is 2 pi times the side-chain's 10 kOhm resistor.
    const float rc = capacitance * 62831.855f;
    return 1.0f / rc;
}

Compressor251::Compressor251()
{
    Compressor251::clear();
    Compressor251::initialise();
}

void Compressor251::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;
    ModuleBase::setSampleRate (rate);
    pole.setSampleRate (rate);
}

void Compressor251::clear()
{
    sidechainL = 1.0;
    sidechainR = 1.0;
    pole.clear();
}

void Compressor251::initialise() { pole.initialise(); }

void Compressor251::update()
{
    pole.cutoff = sidechainCutoff (capacitance);
    pole.update();
}

Expander251::Expander251()
{
    Expander251::clear();
    Expander251::initialise();
}

void Expander251::setSampleRate (float rate)
{
    if (! isUsableSampleRate (rate))
        return;
    ModuleBase::setSampleRate (rate);
    pole.setSampleRate (rate);
}

void Expander251::clear()
{
    sidechainL = 0.0;
    sidechainR = 0.0;
    pole.clear();
}

void Expander251::initialise() { pole.initialise(); }

void Expander251::update()
{
    pole.cutoff = sidechainCutoff (capacitance);
    pole.update();
}
