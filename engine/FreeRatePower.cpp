#include "FreeRatePower.h"

#include "EngineMath.h"

#include <algorithm>
#include <cstring>

float FreeRatePower::of (float v)
{
    const float nearest = EngineMath::pow (81.0f, v);
    std::uint32_t key;
    std::memcpy (&key, &v, sizeof key);
    std::uint32_t bits;
    std::memcpy (&bits, &nearest, sizeof bits);
    // The power is positive: the next float up has the next bit pattern.
    if (std::binary_search (roundedUp, roundedUp + roundedUpCount, key))
        ++bits;
    else if (std::binary_search (roundedDown, roundedDown + roundedDownCount, key))
        --bits;
    else
        return nearest;
    float power;
    std::memcpy (&power, &bits, sizeof power);
    return power;
}
