// Counts every global operator new of the program, so that a benchmark can show that its measured
// path allocates nothing. Linking AllocationCounter.cpp replaces the global allocation functions.
#pragma once

long AllocationCount();
// Those made by the calling thread alone: a frame's path without the audio thread's or a worker's.
long ThreadAllocationCount();
