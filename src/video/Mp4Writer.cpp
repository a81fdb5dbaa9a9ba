// The MP4 writer: libx264 and FFmpeg's AAC encoder behind one muxer, fed a frame and the
// sound up to it at a time.
#include "video/Mp4Writer.h"

#include "model/Failure.h"
#include "video/LibavFailure.h"
#include "video/LibavHandles.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/pixfmt.h>
}

namespace tw::video {

namespace {

constexpr int kChannels = 2;
// Audio is converted in blocks of at most this many sample frames, so that the buffers stay
// small whatever block size the caller hands over.
constexpr int kConvertBlock = 4096;
// Highest constant quality value the H.264 encoder takes (8-bit).
constexpr int kMaxCrf = 51;
// The encoder's presets, fastest first. Checked here because the encoder prints its own
// complaint about an unknown one straight to standard error.
constexpr std::array<std::string_view, 10> kPresets = {
    "ultrafast", "superfast", "veryfast", "faster", "fast", "medium", "slow", "slower", "veryslow", "placebo"};

// Sentences are put together by appending: chains of + on temporaries make GCC at -O3 warn
// of overlapping copies that cannot happen.
std::string words(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts)
        out += part;
    return out;
}

void checkSettings(const VideoSettings& s)
{
    if (s.width <= 0 || s.height <= 0 || s.width % 2 != 0 || s.height % 2 != 0)
        throw RuntimeFailure(words({"the video size must be even and above zero, not ", std::to_string(s.width), "x",
            std::to_string(s.height)}));
    if (s.fps <= 0)
        throw RuntimeFailure(words({"the frame rate must be above zero, not ", std::to_string(s.fps)}));
    if (s.sampleRate <= 0)
        throw RuntimeFailure(words({"the sample rate must be above zero, not ", std::to_string(s.sampleRate)}));
    if (s.audioBitRate <= 0)
        throw RuntimeFailure(words({"the audio bit rate must be above zero, not ", std::to_string(s.audioBitRate)}));
    if (s.crf < 0 || s.crf > kMaxCrf)
        throw RuntimeFailure(words({"the video quality (crf) must be 0 to 51, not ", std::to_string(s.crf)}));
    if (std::find(kPresets.begin(), kPresets.end(), s.preset) == kPresets.end()) {
        std::string sentence = "the video preset must be one of";
        for (std::string_view preset : kPresets) {
            sentence += preset == kPresets.front() ? " " : ", ";
            sentence += preset;
        }
        sentence += "; not \"";
        sentence += s.preset;
        sentence += "\"";
        throw RuntimeFailure(sentence);
    }
}

const AVCodec* encoderNamed(const char* name, const char* what)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    if (codec == nullptr)
        throw RuntimeFailure(words({"this FFmpeg has no ", what, " encoder (", name, ")"}));
    return codec;
}

CodecContextPtr newCodecContext(const AVCodec* codec)
{
    CodecContextPtr context(avcodec_alloc_context3(codec));
    if (!context)
        throw RuntimeFailure("out of memory for the video encoders");
    return context;
}

FramePtr newFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw RuntimeFailure("out of memory for the video frames");
    return frame;
}

// Options handed to an FFmpeg call that takes a dictionary; the dictionary is freed whatever
// the call does.
class Options {
public:
    Options(std::initializer_list<std::pair<const char*, std::string>> entries)
    {
        for (const auto& [key, value] : entries) {
            if (av_dict_set(&m_dict, key, value.c_str(), 0) < 0) {
                av_dict_free(&m_dict);
                throw RuntimeFailure("out of memory for the video options");
            }
        }
    }
    ~Options() { av_dict_free(&m_dict); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
    AVDictionary** get() { return &m_dict; }

private:
    AVDictionary* m_dict = nullptr;
};

} // namespace

struct Mp4Writer::Session {
    Session(const std::string& target, const VideoSettings& wanted);

    void openVideo();
    void openAudio();
    void openFile();
    AVStream* newStream(const AVCodecContext& codec);

    void sendPicture();
    void encodeAudioFrame(int samples);
    // Hands a frame to an encoder (nullptr flushes it) and writes every packet it gives back.
    void encode(AVCodecContext& codec, AVStream& stream, const AVFrame* frame, const char* what);
    void requireOpen() const;

    std::string path;
    VideoSettings settings;
    OutputContextPtr output;
    PacketPtr packet;
    CodecContextPtr video;
    AVStream* videoStream = nullptr;
    SwsPtr toYuv;
    FramePtr picture;
    CodecContextPtr audio;
    AVStream* audioStream = nullptr;
    SwrPtr toPlanar;
    AudioFifoPtr fifo;
    FramePtr audioFrame;
    std::vector<float> left, right;

    std::int64_t frames = 0;
    std::int64_t samplesIn = 0;
    std::int64_t samplesEncoded = 0;
    bool havePicture = false;
    bool finished = false;
};

Mp4Writer::Session::Session(const std::string& target, const VideoSettings& wanted) : path(target), settings(wanted)
{
    checkSettings(settings);
    // The libraries' notes (CPU features, statistics, their side of a failure) would land on
    // the tool's standard error; failures come back as codes and are reported as sentences.
    av_log_set_level(AV_LOG_QUIET);

    AVFormatContext* raw = nullptr;
    checkLibav(avformat_alloc_output_context2(&raw, nullptr, "mp4", path.c_str()), "cannot set up the MP4 file");
    output.reset(raw);
    packet.reset(av_packet_alloc());
    if (!packet)
        throw RuntimeFailure("out of memory for the video packets");
    openVideo();
    openAudio();
    openFile();
}

AVStream* Mp4Writer::Session::newStream(const AVCodecContext& codec)
{
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    if (stream == nullptr)
        throw RuntimeFailure("out of memory for the video streams");
    checkLibav(avcodec_parameters_from_context(stream->codecpar, &codec), "cannot describe the video streams");
    stream->time_base = codec.time_base;
    return stream;
}

void Mp4Writer::Session::openVideo()
{
    const AVCodec* codec = encoderNamed("libx264", "H.264");
    video = newCodecContext(codec);
    video->width = settings.width;
    video->height = settings.height;
    video->pix_fmt = AV_PIX_FMT_YUV420P;
    video->time_base = AVRational{1, settings.fps};
    video->framerate = AVRational{settings.fps, 1};
    // Tagged as the conversion below makes it, HD's colours in the studio range, so that
    // players convert back with the same matrix.
    video->color_primaries = AVCOL_PRI_BT709;
    video->color_trc = AVCOL_TRC_BT709;
    video->colorspace = AVCOL_SPC_BT709;
    video->color_range = AVCOL_RANGE_MPEG;
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The thread count stays at the encoder's own default: as many as the machine has.
    Options options{{"preset", settings.preset}, {"crf", std::to_string(settings.crf)}};
    checkLibav(avcodec_open2(video.get(), codec, options.get()), "the H.264 encoder cannot start");
    videoStream = newStream(*video);
    videoStream->avg_frame_rate = video->framerate;

    toYuv.reset(sws_getContext(settings.width, settings.height, AV_PIX_FMT_0RGB32, settings.width, settings.height,
        AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!toYuv)
        throw RuntimeFailure("cannot set up the colour conversion of the video frames");
    // Full-range RGB in, BT.709 studio-range YUV out, as tagged above.
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    if (sws_setColorspaceDetails(toYuv.get(), bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16) < 0)
        throw RuntimeFailure("cannot set up the colour conversion of the video frames");

    picture = newFrame();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = settings.width;
    picture->height = settings.height;
    checkLibav(av_frame_get_buffer(picture.get(), 0), "cannot allocate the video frames");
}

void Mp4Writer::Session::openAudio()
{
    const AVCodec* codec = encoderNamed("aac", "AAC");
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO; // not const: swr_alloc_set_opts2 lacks it
    audio = newCodecContext(codec);
    audio->sample_fmt = AV_SAMPLE_FMT_FLTP; // the only format FFmpeg's AAC encoder takes
    audio->sample_rate = settings.sampleRate;
    checkLibav(av_channel_layout_copy(&audio->ch_layout, &stereo), "cannot set up the AAC encoder");
    audio->bit_rate = settings.audioBitRate;
    audio->time_base = AVRational{1, settings.sampleRate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The fast search costs a fraction of the default's time, which would otherwise be a
    // quarter of the writer's; at this bit rate the difference is not heard.
    Options options{{"aac_coder", "fast"}};
    checkLibav(avcodec_open2(audio.get(), codec, options.get()),
        words({"the AAC encoder cannot start at ", std::to_string(settings.sampleRate), " Hz and ",
            std::to_string(settings.audioBitRate), " bit/s"}));
    audioStream = newStream(*audio);

    SwrContext* raw = nullptr;
    checkLibav(swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_FLTP, settings.sampleRate, &stereo,
                   AV_SAMPLE_FMT_S16, settings.sampleRate, 0, nullptr),
        "cannot set up the audio conversion");
    toPlanar.reset(raw);
    checkLibav(swr_init(toPlanar.get()), "cannot set up the audio conversion");

    fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, kChannels, audio->frame_size));
    if (!fifo)
        throw RuntimeFailure("out of memory for the audio buffer");
    audioFrame = newFrame();
    audioFrame->format = AV_SAMPLE_FMT_FLTP;
    audioFrame->sample_rate = settings.sampleRate;
    audioFrame->nb_samples = audio->frame_size;
    checkLibav(av_channel_layout_copy(&audioFrame->ch_layout, &stereo), "cannot allocate the audio frames");
    checkLibav(av_frame_get_buffer(audioFrame.get(), 0), "cannot allocate the audio frames");
    left.resize(kConvertBlock);
    right.resize(kConvertBlock);
}

void Mp4Writer::Session::openFile()
{
    checkLibav(avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE), words({"cannot create ", path}));
    // The muxer moves the index in front of the media when the trailer is written.
    Options options{{"movflags", "+faststart"}};
    const int written = avformat_write_header(output.get(), options.get());
    if (written < 0) {
        avio_closep(&output->pb);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        checkLibav(written, words({"cannot write ", path}));
    }
}

void Mp4Writer::Session::requireOpen() const
{
    if (finished)
        throw RuntimeFailure(words({"the video ", path, " is already finished"}));
}

void Mp4Writer::Session::encode(AVCodecContext& codec, AVStream& stream, const AVFrame* frame, const char* what)
{
    checkLibav(avcodec_send_frame(&codec, frame), words({"the ", what, " encoder failed"}));
    for (;;) {
        const int received = avcodec_receive_packet(&codec, packet.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            return;
        checkLibav(received, words({"the ", what, " encoder failed"}));
        av_packet_rescale_ts(packet.get(), codec.time_base, stream.time_base);
        packet->stream_index = stream.index;
        const int written = av_interleaved_write_frame(output.get(), packet.get());
        av_packet_unref(packet.get()); // the muxer normally leaves it blank; not always on failure
        checkLibav(written, words({"cannot write ", path}));
    }
}

void Mp4Writer::Session::sendPicture()
{
    picture->pts = frames;
    encode(*video, *videoStream, picture.get(), "H.264");
    ++frames;
}

void Mp4Writer::Session::encodeAudioFrame(int samples)
{
    checkLibav(av_frame_make_writable(audioFrame.get()), "cannot allocate the audio frames");
    audioFrame->nb_samples = samples;
    checkLibav(av_audio_fifo_read(fifo.get(), reinterpret_cast<void**>(audioFrame->data), samples),
        "cannot read the audio buffer");
    audioFrame->pts = samplesEncoded;
    samplesEncoded += samples;
    encode(*audio, *audioStream, audioFrame.get(), "AAC");
}

Mp4Writer::Mp4Writer(const std::string& path, const VideoSettings& settings)
    : m_session(std::make_unique<Session>(path, settings))
{
}

Mp4Writer::~Mp4Writer() = default;

void Mp4Writer::writeFrame(const std::uint8_t* pixels, int stride)
{
    Session& s = *m_session;
    s.requireOpen();
    if (pixels == nullptr)
        throw RuntimeFailure(words({"frame ", std::to_string(s.frames), " has no pixels"}));
    if (stride < s.settings.width * 4)
        throw RuntimeFailure(words({"frame ", std::to_string(s.frames), "'s rows of ", std::to_string(stride),
            " bytes are too short for ", std::to_string(s.settings.width), " pixels"}));
    // The encoder copies what it is given, so the picture is normally free to overwrite.
    checkLibav(av_frame_make_writable(s.picture.get()), "cannot allocate the video frames");
    const std::uint8_t* const planes[1] = {pixels};
    const int strides[1] = {stride};
    checkLibav(sws_scale(s.toYuv.get(), planes, strides, 0, s.settings.height, s.picture->data, s.picture->linesize),
        "cannot convert a video frame's colours");
    s.havePicture = true;
    s.sendPicture();
}

void Mp4Writer::repeatFrame()
{
    Session& s = *m_session;
    s.requireOpen();
    if (!s.havePicture)
        throw RuntimeFailure("there is no frame to repeat: the video has none yet");
    s.sendPicture();
}

void Mp4Writer::writeAudio(std::span<const std::int16_t> interleaved)
{
    Session& s = *m_session;
    s.requireOpen();
    if (interleaved.size() % kChannels != 0)
        throw RuntimeFailure(words({"the audio must be stereo, a pair of samples at a time; ",
            std::to_string(interleaved.size()), " samples are not pairs"}));
    const int frameSize = s.audio->frame_size;
    while (!interleaved.empty()) {
        const int count = static_cast<int>(std::min<std::size_t>(interleaved.size() / kChannels, kConvertBlock));
        const auto* in = reinterpret_cast<const std::uint8_t*>(interleaved.data());
        std::uint8_t* out[kChannels] = {reinterpret_cast<std::uint8_t*>(s.left.data()),
            reinterpret_cast<std::uint8_t*>(s.right.data())};
        const int converted =
            checkLibav(swr_convert(s.toPlanar.get(), out, kConvertBlock, &in, count), "cannot convert the audio");
        checkLibav(av_audio_fifo_write(s.fifo.get(), reinterpret_cast<void**>(out), converted),
            "cannot buffer the audio");
        s.samplesIn += count;
        interleaved = interleaved.subspan(static_cast<std::size_t>(count) * kChannels);
        while (av_audio_fifo_size(s.fifo.get()) >= frameSize)
            s.encodeAudioFrame(frameSize);
    }
}

void Mp4Writer::finish()
{
    Session& s = *m_session;
    s.requireOpen();
    // Whatever happens below, the muxer must not be asked to end the file twice.
    s.finished = true;
    std::uint8_t* out[kChannels] = {reinterpret_cast<std::uint8_t*>(s.left.data()),
        reinterpret_cast<std::uint8_t*>(s.right.data())};
    const int held = checkLibav(swr_convert(s.toPlanar.get(), out, kConvertBlock, nullptr, 0), "cannot convert the audio");
    checkLibav(av_audio_fifo_write(s.fifo.get(), reinterpret_cast<void**>(out), held), "cannot buffer the audio");
    const int frameSize = s.audio->frame_size;
    while (av_audio_fifo_size(s.fifo.get()) > 0)
        s.encodeAudioFrame(std::min(frameSize, av_audio_fifo_size(s.fifo.get())));
    s.encode(*s.audio, *s.audioStream, nullptr, "AAC");
    s.encode(*s.video, *s.videoStream, nullptr, "H.264");
    checkLibav(av_write_trailer(s.output.get()), words({"cannot finish ", s.path}));
    checkLibav(avio_closep(&s.output->pb), words({"cannot close ", s.path}));
}

std::int64_t Mp4Writer::framesWritten() const { return m_session->frames; }

double Mp4Writer::audioSecondsWritten() const
{
    return static_cast<double>(m_session->samplesIn) / m_session->settings.sampleRate;
}

} // namespace tw::video
