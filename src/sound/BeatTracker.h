// Beats from an onset envelope (platform/audio/OnsetEnvelope): the tempo of each part of the track, found
// from the envelope's autocorrelation at the multiples of each tempo's period up to two bars (a comb)
// under a broad preference for 120 beats a minute, held steady from part to part but free to halve or
// double, then the beats themselves by dynamic programming, which finds the sequence that falls on the
// strongest onsets while keeping close to that tempo from beat to beat. So the beats lock to the onsets
// in phase and keep steady through bars with nothing on the beat.
#pragma once
#include <cstddef>
#include <vector>

struct BeatTrack
{
    std::vector<double> beats; // seconds from the track's start
    double period = 0.0;       // seconds between two beats at the tempo found; 0 when none was found
    size_t beatsPerBar = 4;    // 3 where the beats' accents come in threes (see TrackBeats), else 4
};

// `envelope[i]` belongs to the time first + i * hop seconds. The metre is told from the onsets on the
// beats: when a beat's onset is more like that of the beat three beats on than those two and four
// beats on, the bars hold three beats.
BeatTrack TrackBeats(const std::vector<float>& envelope, double first, double hop);

// Where groups of `every` beats start: the index of the first beat of the strongest of the `every`
// ways of grouping them (the one whose first beats have the strongest onsets), when it stands out
// from the others; 0 when none does or there are too few beats.
size_t DownbeatPhase(const BeatTrack& track, const std::vector<float>& envelope, double first, double hop,
                     size_t every);
