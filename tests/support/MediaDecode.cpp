// Media files decoded through FFmpeg's libraries for the tests.
#include "support/MediaDecode.h"

#include "model/Failure.h"
#include "video/LibavFailure.h"
#include "video/LibavHandles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace tw::test {

using video::checkLibav;

namespace {

// The path is joined on directly, so `what` has to end in a space.
std::string doing(const char* what, const std::filesystem::path& path)
{
    std::string out = what;
    out += path.string();
    return out;
}

// `format` forces a demuxer (raw streams carry nothing to recognise them by); nullptr guesses.
video::InputContextPtr openInput(const std::filesystem::path& path, const char* format)
{
    const AVInputFormat* forced = nullptr;
    if (format != nullptr) {
        forced = av_find_input_format(format);
        // Passing the null on would make FFmpeg guess the format instead of using the one asked
        // for.
        if (forced == nullptr)
            throw RuntimeFailure(doing("this FFmpeg cannot read the format of ", path));
    }
    // Starts null so that avformat_open_input allocates the context. On failure that call frees it
    // itself, so the handle takes ownership only after success; from then on a throw releases it.
    AVFormatContext* raw = nullptr;
    checkLibav(avformat_open_input(&raw, path.c_str(), forced, nullptr), doing("cannot open ", path));
    video::InputContextPtr input(raw);
    // Reads some packets ahead to fill in what the header may leave out, such as the frame rate.
    checkLibav(avformat_find_stream_info(input.get(), nullptr), doing("cannot read the streams of ", path));
    return input;
}

// The two durations count in different units: the stream's in its own time base (90000 ticks of
// 1/30000 s are 3 s), the container's in AV_TIME_BASE units, which are microseconds. The stream's
// own is preferred, as the container's covers all its streams; 0 means neither is known.
double streamSeconds(const AVFormatContext& input, const AVStream& stream)
{
    if (stream.duration != AV_NOPTS_VALUE)
        return static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    if (input.duration != AV_NOPTS_VALUE)
        return static_cast<double>(input.duration) / AV_TIME_BASE;
    return 0;
}

// Decodes the best stream of `type`, handing each frame to `take` until it returns false.
void decodeStream(const std::filesystem::path& path, const char* format, AVMediaType type,
    const std::function<bool(const AVFrame&, const AVStream&)>& take)
{
    video::InputContextPtr input = openInput(path, format);
    const AVCodec* codec = nullptr;
    // Also fills in `codec` with a decoder for the chosen stream. A negative result covers both a
    // missing stream and a missing decoder, so past this check `codec` can be used.
    const int index = checkLibav(av_find_best_stream(input.get(), type, -1, -1, &codec, 0), doing("no stream to decode in ", path));
    const AVStream& stream = *input->streams[index];
    video::CodecContextPtr decoder(avcodec_alloc_context3(codec));
    if (!decoder)
        throw RuntimeFailure("out of memory for the decoder");
    // A new context holds only defaults. The stream's parameters, including any codec setup data,
    // have to be in it before avcodec_open2.
    checkLibav(avcodec_parameters_to_context(decoder.get(), stream.codecpar), doing("cannot set up the decoder for ", path));
    // Tells the decoder the unit of the packets' timestamps.
    decoder->pkt_timebase = stream.time_base;
    checkLibav(avcodec_open2(decoder.get(), codec, nullptr), doing("cannot start the decoder for ", path));

    video::PacketPtr packet(av_packet_alloc());
    video::FramePtr frame(av_frame_alloc());
    if (!packet || !frame)
        throw RuntimeFailure("out of memory for the decoder");
    // Returns false once `take` wants no more.
    auto drain = [&] {
        // One packet can yield no frame, one or several, so frames are taken until the decoder has
        // none ready.
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            // Neither is an error: EAGAIN asks for another packet, EOF comes once the flushed
            // decoder is empty. Both return true because `take` has not asked to stop.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            checkLibav(received, doing("cannot decode ", path));
            const bool more = take(*frame, stream);
            // The same frame is filled again next time round, so what `take` was given is valid
            // only during its call.
            av_frame_unref(frame.get());
            if (!more)
                return false;
        }
    };
    for (;;) {
        const int read = av_read_frame(input.get(), packet.get());
        // Only the end of the file ends the loop quietly; other read errors throw, so a damaged
        // file is not mistaken for a short one.
        if (read == AVERROR_EOF)
            break;
        checkLibav(read, doing("cannot read ", path));
        // Packets of the other streams come interleaved with the wanted ones and must be released
        // too before the next read.
        if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        // The decoder keeps its own reference to data it still needs, so the packet can be emptied
        // before the result is checked.
        av_packet_unref(packet.get());
        checkLibav(sent, doing("cannot decode ", path));
        // Draining after each packet keeps room in the decoder; otherwise a later send could be
        // refused with EAGAIN.
        if (!drain())
            return;
    }
    // A null packet starts the flush. Decoders hold frames back, for instance to put them in
    // display order, and without this the last ones would be lost.
    checkLibav(avcodec_send_packet(decoder.get(), nullptr), doing("cannot decode ", path));
    drain();
}

// Pictures of any pixel format as 8-bit RGB, converted with the matrix and range they are tagged with.
class RgbConverter {
public:
    RgbConverter() = default;
    // The destructor frees m_sws, so a copy would free the same context twice.
    RgbConverter(const RgbConverter&) = delete;
    RgbConverter& operator=(const RgbConverter&) = delete;
    const RgbImage& convert(const AVFrame& frame)
    {
        const auto format = static_cast<AVPixelFormat>(frame.format);
        // The context is reused while size and format stay the same and rebuilt when they change.
        // Source and target sizes are equal, so only the pixel format is converted.
        m_sws = sws_getCachedContext(m_sws, frame.width, frame.height, format, frame.width, frame.height,
            AV_PIX_FMT_RGB24, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        if (m_sws == nullptr)
            throw RuntimeFailure("cannot convert the decoded pictures to RGB");
        const AVPixFmtDescriptor* described = av_pix_fmt_desc_get(format);
        // RGB and palette pictures already hold RGB colours; a YUV matrix or range has no meaning
        // for them.
        if (described != nullptr && !(described->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) {
            // Only pictures tagged BT.709 get that matrix; other tags, and untagged pictures, get
            // the library's default, BT.601.
            const int* matrix = sws_getCoefficients(frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
            // An untagged range counts as limited, where 8-bit luma runs from 16 to 235 rather
            // than 0 to 255.
            const int fullRange = frame.color_range == AVCOL_RANGE_JPEG ? 1 : 0;
            // Set for each picture, so a change of tags within the stream is followed. The output
            // is full range; brightness 0 and contrast and saturation of 1 << 16, which is 1.0 in
            // 16.16 fixed point, leave the colours as they are.
            sws_setColorspaceDetails(m_sws, matrix, fullRange, matrix, 1, 0, 1 << 16, 1 << 16);
        }
        m_image.width = frame.width;
        m_image.height = frame.height;
        m_image.rgb.resize(static_cast<std::size_t>(frame.width) * frame.height * 3);
        std::uint8_t* planes[1] = {m_image.rgb.data()};
        // Rows are packed without padding, as RgbImage::pixel expects: a width of 320 gives 960
        // bytes a row.
        const int strides[1] = {frame.width * 3};
        checkLibav(sws_scale(m_sws, frame.data, frame.linesize, 0, frame.height, planes, strides),
            "cannot convert the decoded pictures to RGB");
        // The next call overwrites this image, so a visitor that wants to keep a picture must copy
        // it.
        return m_image;
    }
    ~RgbConverter() { sws_freeContext(m_sws); }

private:
    SwsContext* m_sws = nullptr; // sws_getCachedContext replaces it in place
    RgbImage m_image;
};

void decodePictures(const std::filesystem::path& path, const char* format, const FrameVisitor& visit)
{
    RgbConverter converter;
    int index = 0;
    decodeStream(path, format, AVMEDIA_TYPE_VIDEO, [&](const AVFrame& frame, const AVStream& stream) {
        // Ticks times the time base give seconds: 512 ticks of 1/5120 s are 0.1 s. A picture
        // without a timestamp is reported at 0.
        const double seconds = frame.best_effort_timestamp == AV_NOPTS_VALUE
            ? 0
            : static_cast<double>(frame.best_effort_timestamp) * av_q2d(stream.time_base);
        return visit(index++, seconds, converter.convert(frame));
    });
}

// The top-level boxes of an MP4 file, in order, by type.
std::vector<std::string> topLevelBoxes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::uint64_t fileSize = std::filesystem::file_size(path);
    std::vector<std::string> types;
    std::uint64_t at = 0;
    // A box header takes at least eight bytes; a shorter remainder ends the walk without an error.
    while (at + 8 <= fileSize) {
        std::array<unsigned char, 16> head{};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(head.data()), 8);
        std::uint64_t size = 0;
        // Sizes are big-endian and include the header, so adding one to `at` lands on the next
        // box: 00 00 00 20 means the next starts 32 bytes on. Contents are skipped, never read.
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | head[i];
        types.emplace_back(reinterpret_cast<const char*>(head.data()) + 4, 4);
        if (size == 1) { // a 64-bit size follows the type
            in.read(reinterpret_cast<char*>(head.data()) + 8, 8);
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | head[i];
        } else if (size == 0) { // runs to the end of the file
            size = fileSize - at;
        }
        // A size below 8 would end inside its own header, and 0 would loop for ever. The stream's
        // state also catches a failed open, seek or read above.
        if (!in || size < 8)
            throw RuntimeFailure(doing("a broken box in ", path));
        at += size;
    }
    return types;
}

} // namespace

// Searches in file order. The reference points into `streams`, so it lasts only as long as this
// MediaInfo and its unchanged vector.
const StreamInfo& MediaInfo::first(StreamKind kind) const
{
    const auto found = std::find_if(streams.begin(), streams.end(), [kind](const StreamInfo& s) { return s.kind == kind; });
    if (found == streams.end())
        throw RuntimeFailure(kind == StreamKind::Video ? "the file has no video stream" : "the file has no stream of that kind");
    return *found;
}

// Checked because a bad x would otherwise read a neighbouring row. In a picture 10 wide, (2, 1)
// starts at byte (10 + 2) * 3 = 36.
Rgb RgbImage::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw RuntimeFailure("a pixel off the picture");
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb{rgb[at], rgb[at + 1], rgb[at + 2]};
}

// Equal sizes make index i the same component of the same pixel in both. The bytes are promoted to
// int before subtracting, so 10 against 250 gives -240 and counts as 240; identical pictures give
// 0.
int RgbImage::maxDifference(const RgbImage& other) const
{
    if (width != other.width || height != other.height)
        throw RuntimeFailure("pictures of different sizes");
    int most = 0;
    for (std::size_t i = 0; i < rgb.size(); ++i)
        most = std::max(most, std::abs(rgb[i] - other.rgb[i]));
    return most;
}

// Goes through the file twice: FFmpeg supplies the streams without decoding them here, then the
// box walk finds the order of index and media. That second step needs the layout of an MP4 file.
MediaInfo probeMedia(const std::filesystem::path& path)
{
    video::InputContextPtr input = openInput(path, nullptr);
    MediaInfo info;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream& stream = *input->streams[i];
        const AVCodecParameters& par = *stream.codecpar;
        StreamInfo s;
        s.kind = par.codec_type == AVMEDIA_TYPE_VIDEO ? StreamKind::Video
            : par.codec_type == AVMEDIA_TYPE_AUDIO    ? StreamKind::Audio
                                                      : StreamKind::Other;
        s.codec = avcodec_get_name(par.codec_id);
        s.width = par.width;
        s.height = par.height;
        if (s.kind == StreamKind::Video) {
            const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par.format));
            s.pixelFormat = name ? name : "";
        }
        // An unknown rate can have a zero denominator, which av_q2d would divide by; it is
        // reported as 0.
        s.frameRate = stream.avg_frame_rate.den != 0 ? av_q2d(stream.avg_frame_rate) : 0;
        s.seconds = streamSeconds(*input, stream);
        s.sampleRate = par.sample_rate;
        s.channels = par.ch_layout.nb_channels;
        info.streams.push_back(s);
    }
    const std::vector<std::string> boxes = topLevelBoxes(path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    // Looks for 'mdat' only in front of 'moov'; not finding it returns the end of that range,
    // which is `moov` itself. So ftyp, moov, mdat gives true, ftyp, mdat, moov gives false, and a
    // file without 'moov' gives false.
    info.moovBeforeMdat = moov != boxes.end() && std::find(boxes.begin(), moov, "mdat") == moov;
    return info;
}

void decodeVideo(const std::filesystem::path& path, const FrameVisitor& visit) { decodePictures(path, nullptr, visit); }

void decodeCdg(const std::filesystem::path& path, const FrameVisitor& visit) { decodePictures(path, "cdg", visit); }

DecodedAudio decodeAudio(const std::filesystem::path& path)
{
    DecodedAudio out;
    video::SwrPtr toFloat;
    std::vector<float> interleaved;
    decodeStream(path, nullptr, AVMEDIA_TYPE_AUDIO, [&](const AVFrame& frame, const AVStream&) {
        // Set up at the first frame, which tells the real sample format, rate and layout; later
        // frames go through the same converter.
        if (!toFloat) {
            SwrContext* raw = nullptr;
            AVChannelLayout layout = frame.ch_layout; // swr_alloc_set_opts2 takes it without const
            // Layout and rate are the same on both sides, so only the sample format changes. Each
            // frame gives as many samples as it holds, and nothing waits in the converter to be
            // flushed at the end.
            checkLibav(swr_alloc_set_opts2(&raw, &layout, AV_SAMPLE_FMT_FLT, frame.sample_rate, &layout,
                           static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr),
                "cannot set up the audio conversion");
            // Owned before swr_init, so a failure there still frees it.
            toFloat.reset(raw);
            checkLibav(swr_init(raw), "cannot set up the audio conversion");
            out.sampleRate = frame.sample_rate;
            out.channels = frame.ch_layout.nb_channels;
        }
        interleaved.resize(static_cast<std::size_t>(frame.nb_samples) * out.channels);
        std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(interleaved.data())};
        // extended_data lists every channel's plane, also beyond the eight that `data` has room
        // for.
        const int converted = checkLibav(
            swr_convert(toFloat.get(), planes, frame.nb_samples, const_cast<const std::uint8_t**>(frame.extended_data),
                frame.nb_samples),
            "cannot convert the decoded audio");
        for (int i = 0; i < converted; ++i) {
            float sum = 0;
            for (int c = 0; c < out.channels; ++c)
                sum += interleaved[static_cast<std::size_t>(i) * out.channels + c];
            // The mean keeps the range of a single channel: 0.5 and -0.1 give 0.2, where a plain
            // sum of loud channels could pass 1.
            out.mono.push_back(sum / static_cast<float>(out.channels));
        }
        return true;
    });
    return out;
}

} // namespace tw::test
