// Owners for FFmpeg's C objects: each freed by its own function when its owner goes.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace tw::video {

// Deleters and the unique_ptr aliases built on them, so that an FFmpeg object is released on every
// way out, exceptions included. unique_ptr calls a deleter only for a non-null pointer. Where
// FFmpeg's function takes a pointer's address and nulls it, that affects just the deleter's own
// copy.
struct CodecContextFree { void operator()(AVCodecContext* p) const { avcodec_free_context(&p); } };
struct FrameFree { void operator()(AVFrame* p) const { av_frame_free(&p); } };
struct PacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct SwsFree { void operator()(SwsContext* p) const { sws_freeContext(p); } };
struct SwrFree { void operator()(SwrContext* p) const { swr_free(&p); } };
struct AudioFifoFree { void operator()(AVAudioFifo* p) const { av_audio_fifo_free(p); } };
// An output context also closes the file it writes, if it opened one.
struct OutputContextFree {
    void operator()(AVFormatContext* p) const
    {
        // The file has to be closed first, since avformat_free_context does not close pb and p is
        // gone afterwards. A pb already closed with avio_closep, as in Mp4Writer::finish, is null
        // and is skipped; AVFMT_NOFILE formats have no file of the caller's here.
        if (p->pb && !(p->oformat->flags & AVFMT_NOFILE))
            avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
struct InputContextFree { void operator()(AVFormatContext* p) const { avformat_close_input(&p); } };

using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using SwsPtr = std::unique_ptr<SwsContext, SwsFree>;
using SwrPtr = std::unique_ptr<SwrContext, SwrFree>;
using AudioFifoPtr = std::unique_ptr<AVAudioFifo, AudioFifoFree>;
using OutputContextPtr = std::unique_ptr<AVFormatContext, OutputContextFree>;
using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextFree>;

} // namespace tw::video
