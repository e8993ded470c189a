#include "ModuleModel.h"

#include <gtest/gtest.h>

namespace
{
struct NamelessBlock : DspBase
{
    NamelessBlock() { name = nullptr; }
};

struct CountingBlock : ModuleBase
{
    std::string log;
    void clear() override { log += "c"; }
    void initialise() override { log += "i"; }
    void processStereo (double&, double&) override {}
    void processMono (double&) override {}
};
} // namespace

TEST (BlockInterfaces, NameAndLifecycleDispatch)
{
    NamelessBlock nameless;
    EXPECT_STREQ (nameless.getName(), "");

    CountingBlock block;
    EXPECT_STREQ (block.getName(), "ModuleBase");
    EXPECT_FLOAT_EQ (block.getSampleRate(), 44100.0f);
    block.reset();
    EXPECT_EQ (block.log, "ci");
    block.flush();
    EXPECT_EQ (block.log, "cic");
}
