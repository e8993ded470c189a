// A made-up object for the check of the AVX build's objects
// (check_lane_objects.cmake): beside a function of that build's own namespace
// it defines a function outside it, as an inline helper compiled with AVX
// would be, and the check must name that one alone.
namespace avxLanes
{
float ownKernel (const float* x, int n)
{
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
        sum += x[i];
    return sum;
}
} // namespace avxLanes

float strayKernel (const float* x, int n)
{
    return avxLanes::ownKernel (x, n) * 0.5f;
}
