// The mixer pulled directly, with no device: module and stream playback, syncs and their timing,
// pause, stop, volumes, amplification and bad files.
#include "sound/Mixer.h"
#include "support/ScratchDir.h"
#include "unit/sound/AudioFixtures.h"
#include <algorithm>
#include <gtest/gtest.h>

using namespace sound;

namespace
{
using Fired = SyncEvent;

// The user pointer must be the std::vector<Fired> given when the sync was set, and that vector
// must still exist when notices are delivered.
void Record(const SyncEvent& event, void* user)
{
    static_cast<std::vector<Fired>*>(user)->push_back(event);
}

// What a Pull heard: the frames it mixed and the loudest sample among them.
struct Pulled
{
    // Counted in stereo frames, each of them two floats in the buffer.
    size_t frames = 0;
    // The largest absolute sample of either side, so exactly 0 means silence.
    float peak = 0.0f;
};

// Pulls the mixer in device-sized buffers, delivering notices after each, as the show's frames would.
Pulled Pull(Mixer& mixer, size_t frames, size_t buffer = 1024)
{
    // The output is interleaved stereo, hence two floats for each frame.
    std::vector<float> out(2 * buffer);
    Pulled result;
    while (result.frames < frames)
    {
        // The last buffer is cut to what is left: 1700 frames in buffers of 1000 are mixed as 1000
        // and then 700, so the total is exact and tests can rely on it for output frames.
        size_t n = std::min(buffer, frames - result.frames);
        mixer.Mix(out.data(), n);
        // Only the 2 * n floats just mixed are looked at; after a short last buffer the rest still
        // holds the buffer before it.
        for (size_t i = 0; i < 2 * n; ++i)
            result.peak = std::max(result.peak, std::abs(out[i]));
        result.frames += n;
        // Without a frame given, the notices waiting so far are delivered, so m_fired is up to
        // date when Pull returns.
        mixer.DeliverNotices();
    }
    return result;
}

// Gives each test a mixer of its own with nothing loaded, one module and one stream file on disk,
// and a list for the syncs that fire.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder takes the running test's name, which keeps the files of different tests
        // apart.
        m_dir = support::MakeScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_modulePath = (m_dir / "tone.mod").string();
        fixtures::WriteBytes(m_modulePath, fixtures::MakeModule(m_shape));
        m_streamPath = (m_dir / "tone.wav").string();
        // 11025 frames at 22050 Hz last half a second. The rate is half the output's, so the tests
        // that play this file go through resampling too.
        fixtures::WriteTone(m_streamPath, {.rate = 22050, .frames = 11025});
    }

    // A full-scale stereo sine centred on the spectrum's bin, one second long.
    ChannelHandle LoadSine(int bin)
    {
        // At bin * 44100 / SPECTRUM_SAMPLES Hz the sine makes exactly `bin` whole cycles in one
        // spectrum window, so its energy gathers in that bin instead of leaking widely into
        // others.
        std::filesystem::path sine = m_dir / "sine.wav";
        fixtures::WriteTone(sine, {.rate = 44100,
                                   .channels = 2,
                                   .frames = 44100,
                                   .frequency = bin * 44100.0 / SPECTRUM_SAMPLES,
                                   .amplitude = 1.0});
        return m_mixer.LoadStream(sine.c_str());
    }

    // The default shape: 3 orders of 16 rows, 3 ticks of 882 frames a row, so 2646 frames a row
    // and 127008 in all. Some tests write 16 and 48 out as numbers and must change with it.
    fixtures::ModuleShape m_shape;
    std::filesystem::path m_dir;
    std::string m_modulePath, m_streamPath;
    Mixer m_mixer;
    // Filled by Record as notices are delivered, in the order of delivery.
    std::vector<Fired> m_fired;
};

TEST_F(MixerTest, ModuleEndSyncFiresAfterExactlyItsLength)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    ASSERT_NE(module, 0u);
    SyncHandle end = m_mixer.SetSync(module, SyncKind::End, 0, Record, &m_fired);
    ASSERT_TRUE(m_mixer.PlayModule(module, 0, 0));
    // The 10000 frames past the end give a wrongly repeated end sync time to show itself in the
    // count below.
    Pulled pulled = Pull(m_mixer, fixtures::ModuleFrames(m_shape) + 10000);
    ASSERT_EQ(m_fired.size(), 1u);
    EXPECT_EQ(m_fired[0].sync, end);
    // The end is exact to the frame, 3 * 16 * 2646 = 127008, and not rounded to a buffer or a
    // slice.
    EXPECT_EQ(m_fired[0].frame, static_cast<uint64_t>(fixtures::ModuleFrames(m_shape)));
    EXPECT_GT(pulled.peak, 0.1f);
    EXPECT_FALSE(m_mixer.IsPlaying(module));
}
} // namespace

namespace
{
// Works out the whole firing list from a table and compares it with what fired. One position is
// set twice to show that syncs on the same row fire in the order they were set, and one lies in an
// order past the last, so it must stay silent.
TEST_F(MixerTest, PositionSyncsFireWhereTheirRowBeginsInRegistrationOrder)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    struct
    {
        uint32_t position;
        std::vector<int> rowsFromStart; // rows counted from the song's start where it must fire
    } cases[] = {
        {MakePosition(1, 4), {16 + 4}},
        {MakePosition(0, 0), {0}},
        {MakePosition(1, 4), {16 + 4}},
        {MakePosition(POSITION_ANY, 15), {15, 31, 47}},
        {MakePosition(2, POSITION_ANY), {32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47}},
        {MakePosition(3, 0), {}},
    };
    std::vector<std::pair<SyncHandle, int>> expected; // (sync, row) in firing order
    std::vector<SyncHandle> handles;
    for (const auto& c : cases)
        handles.push_back(m_mixer.SetSync(module, SyncKind::Position, c.position, Record, &m_fired));
    // Rows outside and cases inside give the firing order: by row, then by registration. Row 20
    // yields the first and third handles in turn, and row 47 the fourth and fifth.
    for (int row = 0; row < 48; ++row)
        for (size_t i = 0; i < std::size(cases); ++i)
            if (std::ranges::count(cases[i].rowsFromStart, row))
                expected.push_back({handles[i], row});
    m_mixer.PlayModule(module, 0, 0);
    // One buffer of 4096 frames spans more than one row, so several syncs can wait in a single
    // delivery and must still come out in order.
    Pull(m_mixer, fixtures::ModuleFrames(m_shape) + 4096, 4096);

    ASSERT_EQ(m_fired.size(), expected.size());
    for (size_t i = 0; i < m_fired.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_fired[i].sync, expected[i].first);
        // The notice names the row that really began, even for a sync set with POSITION_ANY: row
        // 20 is order 1, row 4.
        EXPECT_EQ(m_fired[i].position, MakePosition(expected[i].second / 16, expected[i].second % 16));
        uint64_t rowStart = static_cast<uint64_t>(expected[i].second) * fixtures::FramesPerRow(m_shape);
        // A new row is noticed after the slice in which it began has been rendered. Row 20 begins
        // at frame 52920, so its notice is stamped later than that, by at most one slice.
        EXPECT_GT(m_fired[i].frame, rowStart);
        EXPECT_LE(m_fired[i].frame, rowStart + Mixer::MODULE_SLICE_FRAMES);
    }
}

TEST_F(MixerTest, PlayFromAnOrderAndRowStartsThere)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    m_mixer.SetSync(module, SyncKind::Position, MakePosition(2, 0), Record, &m_fired);
    m_mixer.SetSync(module, SyncKind::End, 0, Record, &m_fired);
    // Order 2 is the last of three, so 16 rows or 42336 frames remain.
    m_mixer.PlayModule(module, 2, 0);
    Pull(m_mixer, fixtures::ModuleFrames(m_shape));
    ASSERT_EQ(m_fired.size(), 2u);
    // Frames count from where playing began and not from the song's start; otherwise this would be
    // near 84672.
    EXPECT_LE(m_fired[0].frame, Mixer::MODULE_SLICE_FRAMES);
    EXPECT_EQ(m_fired[1].frame, static_cast<uint64_t>(fixtures::ModuleFrames(m_shape) / 3));
}

// A channel started later counts its own frames from its start; the output frame counts from the
// mixer's first frame, so the two differ by the frames mixed before the start, whatever the buffers.
TEST_F(MixerTest, NoticesTellWhereInTheOutputTheyFired)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    m_mixer.SetSync(module, SyncKind::Position, MakePosition(0, 1), Record, &m_fired);
    m_mixer.SetSync(module, SyncKind::End, 0, Record, &m_fired);
    m_mixer.SetSync(stream, SyncKind::End, 0, Record, &m_fired);
    // Nothing plays yet, so these 1700 frames move the mixer's output count on while both channels
    // stay at their own frame 0.
    Pull(m_mixer, 1000 + 700, 1000);
    m_mixer.PlayModule(module, 0, 0);
    // Long enough for row 1, which begins 2646 frames into the module, to fire before the stream
    // starts.
    Pull(m_mixer, 4096, 512);
    m_mixer.PlayStream(stream);
    Pull(m_mixer, fixtures::ModuleFrames(m_shape), 1024);
    ASSERT_EQ(m_fired.size(), 3u);
    // The module has already run for 4096 frames when the stream starts, which makes it output
    // frame 5796.
    const uint64_t streamStart = 1700 + 4096;
    // The starts in the order of firing: the module's row, the stream's end about 22050 frames
    // after its start, then the module's end after 127008.
    const uint64_t started[] = {1700, streamStart, 1700};
    for (size_t i = 0; i < m_fired.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_fired[i].outputFrame, started[i] + m_fired[i].frame);
    }
    // Confirms the order that the table of starts takes for granted.
    EXPECT_EQ(m_fired[1].channel, stream);
}

// A row began somewhere in the slice after which its sync was found, so its notice is due from the
// slice's first frame; a channel's end is due from the frame after its last.
TEST_F(MixerTest, NoticesAskedForUpToAnOutputFrameAreThoseDueByThenInFiringOrder)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    SyncHandle rows[] = {m_mixer.SetSync(module, SyncKind::Position, MakePosition(0, 1), Record, &m_fired),
                         m_mixer.SetSync(module, SyncKind::Position, MakePosition(0, 2), Record, &m_fired)};
    SyncHandle end = m_mixer.SetSync(module, SyncKind::End, 0, Record, &m_fired);
    std::vector<float> out(2 * 1024);
    // Mix is called directly here instead of through Pull, so that notices pile up undelivered.
    // This first buffer puts the module's start at output frame 1024.
    m_mixer.Mix(out.data(), 1024);
    m_mixer.PlayModule(module, 0, 0);
    // 127008 / 1024 is 124 in whole numbers, and the two more buffers carry the mixing past the
    // module's end.
    for (int i = 0; i < fixtures::ModuleFrames(m_shape) / 1024 + 2; ++i)
        m_mixer.Mix(out.data(), 1024);
    const uint64_t slice = Mixer::MODULE_SLICE_FRAMES;
    // Evaluated from left to right in whole numbers, so the row's start is rounded down to a slice
    // boundary counted from the module's start. Were a slice 100 frames, row 1 would give 2646 /
    // 100 * 100 = 2600, and 3624 with the 1024 before it.
    auto sliceStart = [&](int row) { return 1024 + row * fixtures::FramesPerRow(m_shape) / slice * slice; };
    const uint64_t ended = 1024 + fixtures::ModuleFrames(m_shape);
    const struct
    {
        uint64_t played;
        std::vector<SyncHandle> fired;
    } cases[] = {
        {sliceStart(1) - 1, {}},         {sliceStart(1), {rows[0]}},
        {sliceStart(2) - 1, {rows[0]}},  {sliceStart(2), {rows[0], rows[1]}},
        {ended - 1, {rows[0], rows[1]}}, {ended, {rows[0], rows[1], end}},
    };
    // m_fired is not cleared between cases, so the frames must rise and each expected list repeats
    // the one before it. Each pair of cases asks one frame too early and then on the exact frame.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.played);
        m_mixer.DeliverNotices(c.played);
        std::vector<SyncHandle> handles;
        for (const Fired& f : m_fired)
            handles.push_back(f.sync);
        EXPECT_EQ(handles, c.fired);
    }
    // Being due and being stamped differ: the notice may be delivered from the slice's first
    // frame, yet its outputFrame is the slice's end.
    EXPECT_EQ(m_fired[0].outputFrame, sliceStart(1) + slice);
}

TEST_F(MixerTest, PausingOrStoppingAChannelMakesItsWaitingNoticesDueAtOnce)
{
    // Goes through the same steps for Pause and for Stop by calling the method through a pointer
    // to member.
    for (void (Mixer::*halt)(ChannelHandle) : {&Mixer::Pause, &Mixer::Stop})
    {
        m_fired.clear();
        ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
        // The second module is set up and played alike but never halted, so its notice shows what
        // happens to one that is left alone.
        ChannelHandle other = m_mixer.LoadModule(m_modulePath.c_str());
        for (ChannelHandle channel : {module, other})
            m_mixer.SetSync(channel, SyncKind::Position, MakePosition(0, 1), Record, &m_fired);
        m_mixer.PlayModule(module, 0, 0);
        m_mixer.PlayModule(other, 0, 0);
        std::vector<float> out(2 * 8192);
        // The value Mix returns serves as a mark that row 1 has not reached. It cannot be a fixed
        // number, because the second round begins with 8192 frames already mixed.
        const uint64_t start = m_mixer.Mix(out.data(), 8192);
        m_mixer.DeliverNotices(start);
        EXPECT_TRUE(m_fired.empty());
        (m_mixer.*halt)(module);
        // The same mark as before, so a notice that comes now can come only from the halt.
        m_mixer.DeliverNotices(start);
        // Just one: the other module's notice is still waiting for its own frame.
        ASSERT_EQ(m_fired.size(), 1u);
        EXPECT_EQ(m_fired[0].channel, module);
        // Both are freed so that neither the other module's waiting notice nor its sound carries
        // over into the next round.
        m_mixer.Free(module);
        m_mixer.Free(other);
    }
}

TEST_F(MixerTest, NoticesWaitForDeliveryAndDieWithTheirSyncOrChannel)
{
    // Shows that mixing alone calls nothing back, then that a notice already waiting is dropped
    // when its sync is removed or its channel freed.
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    SyncHandle any = m_mixer.SetSync(module, SyncKind::Position, MakePosition(POSITION_ANY, POSITION_ANY),
                                     Record, &m_fired);
    m_mixer.PlayModule(module, 0, 0);
    std::vector<float> out(2 * 8192);
    m_mixer.Mix(out.data(), 8192);
    EXPECT_TRUE(m_fired.empty());
    m_mixer.DeliverNotices();
    EXPECT_EQ(m_fired.size(), 4u); // rows 0..3 begin within 8192 frames of 2646
    // These frames, 8192 to 16383, hold the starts of rows 4 to 6 at 10584, 13230 and 15876, so
    // notices are waiting when the sync is removed.
    m_mixer.Mix(out.data(), 8192);
    m_mixer.RemoveSync(module, any);
    m_mixer.DeliverNotices();
    EXPECT_EQ(m_fired.size(), 4u);

    m_mixer.SetSync(module, SyncKind::Position, MakePosition(POSITION_ANY, POSITION_ANY), Record, &m_fired);
    // The new sync gathers notices too, from row 7 at 18522 on, and they must go with the channel.
    m_mixer.Mix(out.data(), 8192);
    m_mixer.Free(module);
    m_mixer.DeliverNotices();
    EXPECT_EQ(m_fired.size(), 4u);
    // Asking about a freed handle is allowed and answers false.
    EXPECT_FALSE(m_mixer.IsPlaying(module));
}

TEST_F(MixerTest, PauseHoldsThePlacePauseAndStopAreSilent)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    m_mixer.SetSync(module, SyncKind::End, 0, Record, &m_fired);
    m_mixer.PlayModule(module, 0, 0);
    EXPECT_GT(Pull(m_mixer, 50000).peak, 0.1f);
    m_mixer.Pause(module);
    EXPECT_FALSE(m_mixer.IsPlaying(module));
    // 500000 frames are far more than the module's 127008, so if a paused module still moved on,
    // its end would have fired by now.
    EXPECT_EQ(Pull(m_mixer, 500000).peak, 0.0f);
    EXPECT_TRUE(m_fired.empty());
    m_mixer.Resume(module);
    // Exactly the 77008 frames that are left, so the end comes with the last of them, and losing
    // even one frame to the pause would leave m_fired empty.
    Pull(m_mixer, fixtures::ModuleFrames(m_shape) - 50000);
    ASSERT_EQ(m_fired.size(), 1u);
    // The paused time is not counted in the channel's own frames.
    EXPECT_EQ(m_fired[0].frame, static_cast<uint64_t>(fixtures::ModuleFrames(m_shape)));

    m_mixer.PlayModule(module, 0, 0);
    EXPECT_GT(Pull(m_mixer, 10000).peak, 0.1f) << "a module that ended plays again";
    m_mixer.Stop(module);
    // Resume must do nothing here; the silence and the unchanged count below would both betray a
    // restart.
    m_mixer.Resume(module); // a stopped channel is not paused
    EXPECT_EQ(Pull(m_mixer, fixtures::ModuleFrames(m_shape)).peak, 0.0f);
    EXPECT_EQ(m_fired.size(), 1u);
}

TEST_F(MixerTest, StreamIsResampledEndsWithItsEndSyncAndTakesNoPositionSync)
{
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    ASSERT_NE(stream, 0u);
    // A stream has no orders or rows, so the position sync is refused with handle 0.
    EXPECT_EQ(m_mixer.SetSync(stream, SyncKind::Position, MakePosition(0, 0), Record, &m_fired), 0u);
    m_mixer.SetSync(stream, SyncKind::End, 0, Record, &m_fired);
    ASSERT_TRUE(m_mixer.PlayStream(stream));
    // The wrong play call is refused, and the stream that is already playing goes on undisturbed,
    // as the peak and the end below show.
    EXPECT_FALSE(m_mixer.PlayModule(stream, 0, 0));
    Pulled pulled = Pull(m_mixer, 44100);
    EXPECT_NEAR(pulled.peak, 0.5f, 0.02f);
    ASSERT_EQ(m_fired.size(), 1u);
    // Half a second at 22050 Hz comes out as half a second at 44100 Hz.
    EXPECT_NEAR(static_cast<double>(m_fired[0].frame), 22050.0, 64.0);

    // Playing again starts from the beginning with the end sync still set. The resampler must
    // start afresh as well, or the second end would not fall on the very same frame.
    m_mixer.PlayStream(stream);
    Pull(m_mixer, 44100);
    ASSERT_EQ(m_fired.size(), 2u);
    EXPECT_EQ(m_fired[1].frame, m_fired[0].frame);
}

// Time syncs fire on their own frame of the channel, whatever the buffers: at a buffer's first or last
// frame, twice for two syncs at one frame, again when the channel is played again, never past its end;
// they fire in frame order whatever the order they were set in, and a removed one no longer fires.
TEST_F(MixerTest, TimeSyncsFireOnTheirExactFrameInFrameOrder)
{
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    ASSERT_NE(stream, 0u);
    std::vector<std::pair<uint64_t, SyncHandle>> set;
    // Chosen around the 700-frame buffers of the pull below: 699 is the last frame of the first
    // buffer and 700 the first of the second. 30000 lies past the stream's end near 22050 and must
    // not fire.
    for (uint64_t frame : {5000u, 0u, 699u, 700u, 5000u, 21999u, 30000u, 1400u})
        set.push_back({frame, m_mixer.SetSync(stream, SyncKind::Time, frame, Record, &m_fired)});
    // The last one set is that at frame 1400, which is why 1400 is absent from the expected lists.
    m_mixer.RemoveSync(stream, set.back().second);
    set.pop_back();
    // The module is not played in the first half, so this sync must stay silent until the second.
    const SyncHandle onModule = m_mixer.SetSync(module, SyncKind::Time, 1234, Record, &m_fired);
    ASSERT_NE(onModule, 0u);

    // An odd offset that makes output frames differ from the channel's own and puts the stream's
    // start off the multiples of 700.
    Pull(m_mixer, 333, 333);
    m_mixer.PlayStream(stream);
    Pull(m_mixer, 44100, 700);
    std::vector<uint64_t> frames;
    for (const Fired& fired : m_fired)
    {
        frames.push_back(fired.frame);
        EXPECT_EQ(fired.outputFrame, 333 + fired.frame);
        EXPECT_EQ(fired.channel, stream);
    }
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 699, 700, 5000, 5000, 21999}));

    m_fired.clear();
    m_mixer.PlayStream(stream);
    m_mixer.PlayModule(module, 0, 0);
    // Buffers of another size and a second channel at once; the stream's frames must come out the
    // same, with the module's 1234 in its place among them.
    Pull(m_mixer, 44100, 1024);
    frames.clear();
    for (const Fired& fired : m_fired)
        frames.push_back(fired.frame);
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 699, 700, 1234, 5000, 5000, 21999}));
    // The fourth firing, between the stream's 700 and its first 5000.
    EXPECT_EQ(m_fired[3].sync, onModule);
}

// Time syncs set together, in any order, fire as those set one by one do: by frame, those of one frame
// in the order given and after one set there before; removing most of them leaves the others firing.
TEST_F(MixerTest, TimeSyncsSetTogetherFireByFrameAndEqualFramesInTheirOrder)
{
    using Firing = std::vector<std::pair<uint64_t, SyncHandle>>;
    // Plays the stream from its start past its end and returns which sync fired on which frame, so
    // the same check can be made before and after syncs are removed.
    auto play = [&](ChannelHandle stream)
    {
        m_fired.clear();
        m_mixer.PlayStream(stream);
        Pull(m_mixer, 44100, 700);
        Firing firing;
        for (const Fired& fired : m_fired)
            firing.push_back({fired.frame, fired.sync});
        return firing;
    };
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    ASSERT_NE(stream, 0u);
    // Set alone and first at frame 700, which the list below also holds twice, so it must fire
    // ahead of both.
    const SyncHandle before = m_mixer.SetSync(stream, SyncKind::Time, 700, Record, &m_fired);
    // Unsorted on purpose, with 700 at places 1 and 3, 5000 at places 0 and 6, and 30000 past the
    // end of the stream.
    const std::vector<uint64_t> frames = {5000, 700, 0, 700, 21999, 30000, 5000, 1400};
    // The handles come back in the order of the frames given and not of firing: h[i] belongs to
    // frames[i], even for a frame that is never reached.
    const std::vector<SyncHandle> h = m_mixer.SetTimeSyncs(stream, frames, Record, &m_fired);
    ASSERT_EQ(h.size(), frames.size());
    EXPECT_EQ(play(stream), (Firing{{0, h[2]},
                                    {700, before},
                                    {700, h[1]},
                                    {700, h[3]},
                                    {1400, h[7]},
                                    {5000, h[0]},
                                    {5000, h[6]},
                                    {21999, h[4]}}));

    // Leaves the second of each pair of equal frames, h[3] and h[6], so taking out a neighbour on
    // the same frame must not take out the wrong one. h[5] is the sync that never fires.
    for (SyncHandle removed : {before, h[0], h[1], h[2], h[4], h[5], h[7]})
        m_mixer.RemoveSync(stream, removed);
    EXPECT_EQ(play(stream), (Firing{{700, h[3]}, {5000, h[6]}}));
    // No channel has this handle, so nothing is set and the list of handles is empty.
    EXPECT_TRUE(m_mixer.SetTimeSyncs(stream + 100, frames, Record, &m_fired).empty());
}

TEST_F(MixerTest, VolumesScaleMusicAndStreamsApart)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    // Plays one channel from its start, measures it and stops it again, so the two are never heard
    // together and their peaks can be compared.
    auto peakOf = [&](ChannelHandle channel)
    {
        channel == module ? m_mixer.PlayModule(module, 0, 0) : m_mixer.PlayStream(stream);
        float peak = Pull(m_mixer, 8192).peak;
        m_mixer.Stop(channel);
        return peak;
    };
    float moduleFull = peakOf(module), streamFull = peakOf(stream);
    // -1 leaves a volume as it is. The first value scales modules, here to 50 of 100, and the
    // third scales streams.
    m_mixer.SetVolumes(50, -1, -1);
    EXPECT_NEAR(peakOf(module), moduleFull / 2, 1e-3);
    EXPECT_NEAR(peakOf(stream), streamFull, 1e-3);
    m_mixer.SetVolumes(-1, -1, 0);
    EXPECT_EQ(peakOf(stream), 0.0f);
    // The module is still at half, so the -1 given for it in the second call did not set it back
    // to full.
    EXPECT_NEAR(peakOf(module), moduleFull / 2, 1e-3);
}

TEST_F(MixerTest, AmplificationFiftyIsUnityAndAppliesToModulesOnly)
{
    ChannelHandle module = m_mixer.LoadModule(m_modulePath.c_str());
    ChannelHandle stream = m_mixer.LoadStream(m_streamPath.c_str());
    // The level is set before playing starts and must outlast the start.
    auto peakAt = [&](ChannelHandle channel, int level)
    {
        m_mixer.SetAmplify(channel, level);
        channel == module ? m_mixer.PlayModule(module, 0, 0) : m_mixer.PlayStream(stream);
        float peak = Pull(m_mixer, 8192).peak;
        m_mixer.Stop(channel);
        return peak;
    };
    // The later peaks are measured against this one. The gain is level / 50, so 100 doubles it, 25
    // halves it and 0 silences it.
    float unity = peakAt(module, 50);
    EXPECT_NEAR(peakAt(module, 100), 2 * unity, 0.01 * unity);
    EXPECT_NEAR(peakAt(module, 25), unity / 2, 0.01 * unity);
    EXPECT_EQ(peakAt(module, 0), 0.0f);
    // Level 0 would silence a module, yet the stream keeps its own amplitude of 0.5.
    EXPECT_NEAR(peakAt(stream, 0), 0.5f, 0.02f);
}

TEST_F(MixerTest, FilesThatAreNeitherModuleNorStreamDoNotLoad)
{
    std::vector<uint8_t> module = fixtures::MakeModule(m_shape);
    std::vector<uint8_t> random(4096);
    uint32_t seed = 12345;
    // A generator with a fixed seed gives the same bytes on every run, so a failure can be
    // repeated. The top byte is taken because the low bits of such a generator repeat after short
    // periods.
    for (auto& byte : random)
        byte = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 24);
    std::vector<uint8_t> wav;
    {
        std::FILE* file = std::fopen(m_streamPath.c_str(), "rb");
        // The first 30 bytes of a good file: it begins like a WAV but breaks off before any
        // samples.
        wav.resize(30);
        ASSERT_EQ(std::fread(wav.data(), 1, wav.size(), file), wav.size());
        std::fclose(file);
    }
    // The module is cut at 600 bytes, inside its 1084-byte header, so it ends before its order
    // list, its signature and its notes.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"random", random},
        {"truncated module", std::vector<uint8_t>(module.begin(), module.begin() + 600)},
        {"truncated wav", wav},
    };
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE(name);
        std::filesystem::path path = m_dir / "bad.bin";
        fixtures::WriteBytes(path, bytes);
        // Both loaders are tried on each file, and both must refuse with 0.
        EXPECT_EQ(m_mixer.LoadModule(path.c_str()), 0u);
        EXPECT_EQ(m_mixer.LoadStream(path.c_str()), 0u);
    }
    EXPECT_EQ(m_mixer.LoadModule((m_dir / "missing.mod").c_str()), 0u);
    EXPECT_EQ(m_mixer.LoadStream((m_dir / "missing.wav").c_str()), 0u);
    // A stream is not taken for a module.
    EXPECT_EQ(m_mixer.LoadModule(m_streamPath.c_str()), 0u);
}

TEST_F(MixerTest, SpectrumOfAGeneratedSinePeaksInItsBin)
{
    const int bin = 20;
    ChannelHandle stream = LoadSine(bin);
    ASSERT_NE(stream, 0u);
    m_mixer.SetVolumes(-1, -1, 10); // the spectrum is of the channel, before the global volume
    m_mixer.PlayStream(stream);
    // The spectrum is taken from what has been mixed, so the stream has to be pulled before it is
    // asked for.
    Pull(m_mixer, 4096);
    float magnitudes[SPECTRUM_BINS];
    ASSERT_TRUE(m_mixer.GetSpectrum(stream, magnitudes));
    // The difference of the two pointers is the index of the loudest bin.
    EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
    // A sine of amplitude 1 reads as 1 in its bin. Had the volume of 10 been applied first, the
    // value would be far below that.
    EXPECT_NEAR(magnitudes[bin], 1.0f, 0.02f);
    // An unknown handle gives false.
    EXPECT_FALSE(m_mixer.GetSpectrum(stream + 100, magnitudes));
}

// The spectrum as heard: taken before an output frame, it is of the samples mixed before that frame.
TEST_F(MixerTest, SpectrumBeforeAnOutputFrameIsOfTheSamplesMixedBeforeIt)
{
    const int bin = 20;
    ChannelHandle stream = LoadSine(bin);
    ASSERT_NE(stream, 0u);
    // Silence before the stream starts, so that output frames and the stream's own frames differ
    // by 3000.
    Pull(m_mixer, 3000);
    m_mixer.PlayStream(stream);
    Pull(m_mixer, 4096);
    const uint64_t started = 3000;
    float magnitudes[SPECTRUM_BINS];
    // Asked as of the stream's first output frame, the window holds only the silence before it,
    // although 4096 frames of the sine have been mixed since.
    ASSERT_TRUE(m_mixer.GetSpectrum(stream, magnitudes, started));
    EXPECT_LT(*std::max_element(magnitudes, magnitudes + SPECTRUM_BINS), 1e-6f) << "before the stream began";
    // 2048 frames later the sine alone must fill the window, or its bin would not reach 1. Another
    // 2048 frames had been mixed by then, so the mixer has to keep samples older than its newest.
    ASSERT_TRUE(m_mixer.GetSpectrum(stream, magnitudes, started + 2048));
    EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
    EXPECT_NEAR(magnitudes[bin], 1.0f, 0.02f);
}

TEST(MixerRealModules, DebianModulesPlayToTheirEnd)
{
    const char* name = "high-score.mod";
    std::filesystem::path path = std::filesystem::path(fixtures::TECNOBALLZ_MUSIC) / name;
    // The music is installed apart from the tests, so on a machine without it the test is skipped
    // and does not fail.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << "tecnoballz-data is not installed";
    Mixer mixer;
    std::vector<Fired> fired;
    ChannelHandle module = mixer.LoadModule(path.c_str());
    ASSERT_NE(module, 0u);
    mixer.SetSync(module, SyncKind::Position, MakePosition(1, 0), Record, &fired);
    mixer.SetSync(module, SyncKind::End, 0, Record, &fired);
    mixer.PlayModule(module, 0, 0);
    // 70 seconds are 3087000 frames, a little more than the module's 3048192, so its end lies
    // within the pull.
    Pulled pulled = Pull(mixer, 70 * 44100, 4096);
    // One notice for the first row of order 1 and one for the end, so the song passes that row
    // just once.
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_LT(fired[0].frame, fired[1].frame);
    EXPECT_EQ(fired[1].frame, 3048192u); // 69.12 s, as libopenmpt computes its length
    EXPECT_GT(pulled.peak, 0.05f);
}
} // namespace

namespace
{
// Every kind of stream file a show uses, at other rates and channel counts: it lasts its length at
// the output rate and its tone keeps its pitch.
TEST_F(MixerTest, StreamFormatsAreDecodedAndResampledToTheOutputRate)
{
    const int bin = 20;
    // The tone is set by the output rate and not by the file's, so it lands in the same bin for
    // each format if the pitch is kept.
    const double frequency = bin * 44100.0 / SPECTRUM_SAMPLES;
    const struct
    {
        const char* name;
        int format;
        int rate;
        int channels;
        double lengthTolerance; // lossy encoders may pad the end
    } cases[] = {
        {"pcm.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 2},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 2, 2},
        {"lossless.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 32000, 1, 2},
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 2, 1200},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::path path = m_dir / c.name;
        // Half a second at the file's own rate, for example 24000 frames at 48000 Hz, which should
        // come out as 22050 frames.
        ASSERT_TRUE(fixtures::WriteTone(path, {.rate = c.rate,
                                               .channels = c.channels,
                                               .frames = c.rate / 2,
                                               .frequency = frequency,
                                               .amplitude = 0.8,
                                               .format = c.format}));
        ChannelHandle stream = m_mixer.LoadStream(path.c_str());
        ASSERT_NE(stream, 0u);
        // Drops the end of the format before, so that the count below is of this stream alone.
        m_fired.clear();
        m_mixer.SetSync(stream, SyncKind::End, 0, Record, &m_fired);
        m_mixer.PlayStream(stream);
        // 8192 of about 22050 frames, so the tone is still sounding when its spectrum is taken.
        Pull(m_mixer, 8192);
        float magnitudes[SPECTRUM_BINS];
        m_mixer.GetSpectrum(stream, magnitudes);
        // A stream played at the wrong speed would show its peak in another bin.
        EXPECT_EQ(std::max_element(magnitudes, magnitudes + SPECTRUM_BINS) - magnitudes, bin);
        EXPECT_NEAR(magnitudes[bin], 0.8f, 0.06f);
        // With the 8192 frames before, this reaches well past the end, even when an encoder has
        // padded it.
        Pull(m_mixer, 44100);
        ASSERT_EQ(m_fired.size(), 1u);
        EXPECT_NEAR(static_cast<double>(m_fired[0].frame), 22050.0, c.lengthTolerance);
        m_mixer.Free(stream);
    }
}
} // namespace
