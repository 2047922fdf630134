// Spells out expected file bytes by hand: every field appended literally, every chunk size given
// by the test itself, so the writer's own size patching is checked rather than reused.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

struct ExpectedBytes
{
    std::vector<uint8_t> b;

    ExpectedBytes& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    ExpectedBytes& u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    ExpectedBytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    ExpectedBytes& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
    ExpectedBytes& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    ExpectedBytes& text(std::string_view s)
    {
        for (char c : s)
        {
            u8(static_cast<uint8_t>(c));
        }
        return *this;
    }
    ExpectedBytes& str(std::string_view s) { return text(s).u8(0); }
    ExpectedBytes& zeros(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            u8(0);
        }
        return *this;
    }
    ExpectedBytes& chunk(std::string_view tag, uint32_t size) { return text(tag).u32(size); }
    ExpectedBytes& identity43() { return vec(1, 0, 0).vec(0, 1, 0).vec(0, 0, 1).vec(0, 0, 0); }
    ExpectedBytes& header() { return text("KVLF").u16(0x0500).u32(15).zeros(5); }
};
