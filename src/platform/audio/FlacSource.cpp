/*
 * Runs libFLAC over a file descriptor and hands its frames out one block a call. libFLAC calls
 * back for its needs: ReadBytes, SeekTo, Tell, Length and AtEnd serve it the file, TakeMetadata
 * fills in the format and TakeFrame the samples. Open runs the decoder through the metadata, so
 * the format is known before the first Read. Read then steps the decoder until TakeFrame has left
 * a frame in block, with blockFrames as the sign that it did.
 */
#include "platform/audio/FlacSource.h"

extern "C"
{
#include <libavutil/samplefmt.h>
}
#include <cerrno>
#include <FLAC/stream_decoder.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
struct FlacSource::Decoder
{
    FLAC__StreamDecoder* handle = FLAC__stream_decoder_new();
    ~Decoder()
    {
        if (handle != nullptr)
            FLAC__stream_decoder_delete(handle);
    }
};

namespace
{
// The client pointer is the one Open passed to libFLAC with source.get(); the object stays at that
// heap address when the unique_ptr is moved.
FlacSource& SourceOf(void* client)
{
    return *static_cast<FlacSource*>(client);
}

// On entry *bytes is the room in the buffer, on return the bytes read. It is set to 0 at the end
// and on an error, and the status tells the two apart.
FLAC__StreamDecoderReadStatus ReadBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                        void* client)
{
    ssize_t got;
    do
        got = ::read(SourceOf(client).fileDescriptor, buffer, *bytes);
    while (got < 0 && errno == EINTR);
    *bytes = got > 0 ? static_cast<size_t>(got) : 0;
    return got > 0    ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
           : got == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                      : FLAC__STREAM_DECODER_READ_STATUS_ABORT;
}

FLAC__StreamDecoderSeekStatus SeekTo(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client)
{
    return ::lseek(SourceOf(client).fileDescriptor, static_cast<off_t>(offset), SEEK_SET) < 0
               ? FLAC__STREAM_DECODER_SEEK_STATUS_ERROR
               : FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus Tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client)
{
    const off_t at = ::lseek(SourceOf(client).fileDescriptor, 0, SEEK_CUR);
    *offset = at < 0 ? 0 : static_cast<FLAC__uint64>(at);
    return at < 0 ? FLAC__STREAM_DECODER_TELL_STATUS_ERROR : FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus Length(const FLAC__StreamDecoder*, FLAC__uint64* length, void* client)
{
    struct stat info;
    if (::fstat(SourceOf(client).fileDescriptor, &info) != 0)
        return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
    *length = static_cast<FLAC__uint64>(info.st_size);
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

// A position or length that cannot be had counts as not at the end, which leaves the failure to
// show in the next read.
FLAC__bool AtEnd(const FLAC__StreamDecoder* decoder, void* client)
{
    FLAC__uint64 at = 0, length = 0;
    return Tell(decoder, &at, client) == FLAC__STREAM_DECODER_TELL_STATUS_OK &&
           Length(decoder, &length, client) == FLAC__STREAM_DECODER_LENGTH_STATUS_OK && at >= length;
}

// One frame, interleaved and brought to full scale.
FLAC__StreamDecoderWriteStatus TakeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const channels[], void* client)
{
    FlacSource& source = SourceOf(client);
    const unsigned count = frame->header.channels, frames = frame->header.blocksize;
    const unsigned bits = frame->header.bits_per_sample;
    // Format() has told the caller the channel count from the metadata, so a frame with another
    // count stops decoding. The bounds on bits keep the shift below within 0 to 31; a shift by 32
    // would be undefined.
    if (static_cast<int>(count) != source.Format().channels || bits == 0 || bits > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    source.block.resize(static_cast<size_t>(count) * frames);
    // A sample moves up until its top bit is bit 31: at 16 bits, 1 becomes 1 << 16 = 65536 and
    // -32768 becomes the lowest int32_t. At 32 bits the shift is 0. Shifting as unsigned carries a
    // negative sample's bits over unchanged.
    for (unsigned i = 0; i < frames; ++i)
        for (unsigned c = 0; c < count; ++c)
            source.block[i * count + c] =
                static_cast<int32_t>(static_cast<uint32_t>(channels[c][i]) << (32 - bits));
    // A count above 0 is what ends the loop in Read.
    source.blockFrames = static_cast<int>(frames);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Only STREAMINFO matters here. Its total of 0 samples means that the encoder did not know the
// length, which is passed on as -1.
void TakeMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    FlacSource& source = SourceOf(client);
    const auto& info = metadata->data.stream_info;
    source.bitsPerSample = static_cast<int>(info.bits_per_sample);
    SourceFormat& format = const_cast<SourceFormat&>(source.Format());
    format.channels = static_cast<int>(info.channels);
    format.rate = static_cast<int>(info.sample_rate);
    format.frames = info.total_samples > 0 ? static_cast<int64_t>(info.total_samples) : -1;
}

// libFLAC does not start without an error callback. After a lost sync it looks for the next frame
// by itself, so there is nothing to do here.
void NoteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
} // namespace

std::unique_ptr<FlacSource> FlacSource::Open(int fileDescriptor)
{
    std::unique_ptr<FlacSource> source(new FlacSource());
    source->fileDescriptor = fileDescriptor;
    source->m_format.sampleFormat = AV_SAMPLE_FMT_S32;
    source->m_format.decoder = "libFLAC";
    source->m_decoder = std::make_unique<Decoder>();
    FLAC__StreamDecoder* decoder = source->m_decoder->handle;
    if (decoder == nullptr ||
        FLAC__stream_decoder_init_stream(decoder, ReadBytes, SeekTo, Tell, Length, AtEnd, TakeFrame,
                                         TakeMetadata, NoteError,
                                         source.get()) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
        !FLAC__stream_decoder_process_until_end_of_metadata(decoder) || source->m_format.channels < 1 ||
        source->m_format.rate < 1)
        return nullptr;
    return source;
}

FlacSource::~FlacSource() = default;

int FlacSource::Read(const uint8_t* const*& planes)
{
    blockFrames = 0;
    while (blockFrames == 0)
    {
        // The end is tested first because process_single succeeds there without doing anything,
        // and the loop would never finish. One call handles a metadata block or a frame, so it can
        // also return without TakeFrame having run.
        if (FLAC__stream_decoder_get_state(m_decoder->handle) == FLAC__STREAM_DECODER_END_OF_STREAM ||
            !FLAC__stream_decoder_process_single(m_decoder->handle))
            return 0;
        if (FLAC__stream_decoder_get_state(m_decoder->handle) == FLAC__STREAM_DECODER_END_OF_STREAM &&
            blockFrames == 0)
            return 0;
    }
    // Interleaved samples need one plane for all channels. Its address is taken anew for each
    // block, since the resize in TakeFrame may move the storage; the caller's pointer therefore
    // holds only until the next Read.
    m_plane = reinterpret_cast<const uint8_t*>(block.data());
    planes = &m_plane;
    return blockFrames;
}

bool FlacSource::Rewind()
{
    return FLAC__stream_decoder_seek_absolute(m_decoder->handle, 0);
}
} // namespace platform
