// The MP3 writer: libmp3lame behind the audio sink.
#include "playback/Mp3Writer.h"

#include "model/Failure.h"

#include <cstdarg>

#include <lame/lame.h>

namespace tw {

namespace {

// libmp3lame's own sizing of the worst case: 1.25 bytes a sample and 7200 more.
std::size_t encodeBufferSize(std::size_t frames) { return frames + frames / 4 + 7200; }

void quiet(const char*, va_list) {}

} // namespace

void Mp3Writer::LameDeleter::operator()(lame_global_struct* p) const { lame_close(p); }

Mp3Writer::Mp3Writer(std::ostream& out, int sampleRate) : m_lame(lame_init()), m_out(out), m_start(out.tellp())
{
    lame_global_flags* lame = m_lame.get();
    if (lame == nullptr)
        throw RuntimeFailure("the MP3 encoder cannot start");
    // Its progress notes would land on the tool's standard error.
    lame_set_msgf(lame, quiet);
    lame_set_debugf(lame, quiet);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_out_samplerate(lame, kOutputRate);
    lame_set_num_channels(lame, SongAudioSource::kChannels);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kBitrateKbps);
    lame_set_quality(lame, 2); // near the best, at a fraction of its time
    // The information frame is written empty first and filled in at the end; a stream that
    // cannot seek back would keep it empty, and players would sound it as a frame of silence.
    lame_set_bWriteVbrTag(lame, m_start != std::streampos(-1) ? 1 : 0);
    lame_set_write_id3tag_automatic(lame, 0);
    if (lame_init_params(lame) < 0)
        throw RuntimeFailure("the MP3 encoder cannot be set up");
}

Mp3Writer::~Mp3Writer() = default;

Mp3Delay Mp3Writer::delay() const { return Mp3Delay{lame_get_encoder_delay(m_lame.get())}; }

void Mp3Writer::put(int encoded)
{
    if (encoded < 0)
        throw RuntimeFailure("the MP3 encoder failed");
    m_out.write(reinterpret_cast<const char*>(m_buffer.data()), encoded);
    if (!m_out)
        throw RuntimeFailure("cannot write the audio");
}

bool Mp3Writer::write(std::span<const std::int16_t> interleaved)
{
    const std::size_t frames = interleaved.size() / SongAudioSource::kChannels;
    m_buffer.resize(encodeBufferSize(frames));
    // The encoder only reads the samples; its interface lacks the const.
    put(lame_encode_buffer_interleaved(m_lame.get(), const_cast<short*>(interleaved.data()), static_cast<int>(frames),
        m_buffer.data(), static_cast<int>(m_buffer.size())));
    return true;
}

void Mp3Writer::finish()
{
    m_buffer.resize(encodeBufferSize(0));
    put(lame_encode_flush(m_lame.get(), m_buffer.data(), static_cast<int>(m_buffer.size())));

    const std::size_t tagSize = lame_get_lametag_frame(m_lame.get(), nullptr, 0);
    m_buffer.resize(tagSize);
    const bool tagged = tagSize > 0 && lame_get_lametag_frame(m_lame.get(), m_buffer.data(), tagSize) == tagSize;
    finishAtStart(m_out, m_start, std::span<const std::uint8_t>(m_buffer.data(), tagged ? tagSize : 0));
}

Mp3RenderSummary RenderSongToMp3(const PlayerSong& song, const RenderOptions& options, std::ostream& out)
{
    SongAudioSource source(song, options);
    Mp3Writer writer(out, source.sampleRate());
    return {source.renderTo(writer), writer.delay()};
}

} // namespace tw
