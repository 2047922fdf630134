// libjpeg-turbo on its own decoding one JPEG file held in memory to tightly packed RGB: the reference
// the picture-loading benchmarks compare the engine with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> DecodeJpegToRgb(const uint8_t* data, size_t size, int& width, int& height);
