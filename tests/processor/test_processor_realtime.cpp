// The audio thread allocates nothing while blocks stay within the announced
// size, whatever the host automates in between.
#include "ProcessorTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool countingHere = false;
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (countingHere)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct CountAllocations
{
    CountAllocations() { countingHere = true; }
    ~CountAllocations() { countingHere = false; }
};
} // namespace

// Every allocation of this test program passes here; only those made on a
// thread inside CountAllocations are counted.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (countingHere)
        ++allocations;
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

using namespace ProcessorTest;
using P = TonvaleQR5172AudioProcessor;

TEST (ProcessorRealtime, BlocksWithinTheAnnouncedSizeAllocateNothing)
{
    for (auto layout : { std::pair { 2, 2 }, std::pair { 1, 2 }, std::pair { 1, 1 } })
    {
        auto p = makePrepared (48000.0, 512, layout.first, layout.second);
        Signal s;
        s.rate = 48000.0;
        juce::AudioBuffer<float> buffer (2, 512);
        FakePlayHead head;
        head.tempo = 97.0;
        p->setPlayHead (&head);
        render (*p, s, 2, 512, 2);

        juce::Random random (4);
        allocations = 0;
        for (int b = 0; b < 120; ++b)
        {
            // What a host does between blocks: automation of every parameter,
            // model switches, the on/off switch, tempo changes.
            setParam (*p, random.nextInt (9), random.nextFloat());
            if (b % 7 == 0)
                setChoice (*p, P::chorusTypeIndex, random.nextInt (3), 3);
            if (b % 11 == 0)
                setParam (*p, P::onBypassIndex, (b / 11) % 2 == 0 ? 0.0f : 1.0f);
            head.tempo = 90.0 + b % 5;

            const int n = 1 + random.nextInt (512);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, n);
            s.fill (block);
            CountAllocations counting;
            process (*p, block);
        }
        EXPECT_EQ (allocations.load(), 0) << layout.first << " in, " << layout.second << " out";
        p->setPlayHead (nullptr);
    }
}
