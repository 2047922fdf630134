// A definition file held in memory, and the content range of its first "material" block.
#pragma once
#include "core/DefFile.h"

#include <cstring>
#include <gtest/gtest.h>

struct Definition
{
    explicit Definition(const char* text, const char* blockName = "material")
    {
        EXPECT_EQ(file.LoadFromMemory(text, std::strlen(text)), 1);
        EXPECT_EQ(file.FindBlock(blockName, &block, nullptr), 1) << text;
    }
    CDefFile file;
    CLineRange block{0, 0};
    char scratch[512] = {};
};
