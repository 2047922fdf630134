// Beats from an onset envelope (platform/audio/OnsetEnvelope): one tempo for the whole track, found
// from the envelope's autocorrelation with its multiples (a comb) under a broad preference for 120
// beats a minute, then the beats themselves by dynamic programming, which finds the sequence that
// falls on the strongest onsets while keeping close to that tempo from beat to beat. So the beats lock
// to the onsets in phase and keep steady through bars with nothing on the beat.
#pragma once
#include <cstddef>
#include <vector>

struct BeatTrack
{
    std::vector<double> beats; // seconds from the track's start
    double period = 0.0;       // seconds between two beats at the tempo found; 0 when none was found
};

// `envelope[i]` belongs to the time first + i * hop seconds.
BeatTrack TrackBeats(const std::vector<float>& envelope, double first, double hop);

// Where groups of `every` beats start: the index of the first beat of the strongest of the `every`
// ways of grouping them (the one whose first beats have the strongest onsets), when it stands out
// from the others; 0 when none does or there are too few beats.
size_t DownbeatPhase(const BeatTrack& track, const std::vector<float>& envelope, double first, double hop,
                     size_t every);
