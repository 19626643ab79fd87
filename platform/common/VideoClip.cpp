#include "platform/common/VideoClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace platform {

namespace {

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE]{};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoClip::Decoder {
    AVFormatContext* format{nullptr};
    AVCodecContext* codec{nullptr};
    AVPacket* packet{nullptr};
    AVFrame* decoded{nullptr};
    AVFrame* held{nullptr};
    SwsContext* scale{nullptr};
    int stream{-1};
    AVRational timeBase{1, 1};
    std::int64_t startPts{0};
    std::int64_t frameTicks{1};
    // The latest picture decoded at or before the last time asked for.
    bool holding{false};
    std::int64_t heldPts{0};
    // A picture decoded past the time asked for, kept for the next call.
    bool pending{false};
    // The reader hit the end (or an error) and the decoder was told to give out what it has.
    bool draining{false};
    bool drained{false};
    std::int64_t convertedPts{std::numeric_limits<std::int64_t>::min()};

    ~Decoder() {
        sws_freeContext(scale);
        av_frame_free(&held);
        av_frame_free(&decoded);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // True when a key frame lies after the held picture and at or before `target`: seeking to it then decodes
    // fewer pictures than decoding on from the held one. Without an index the clip is decoded on.
    bool KeyFrameBetween(std::int64_t target) const {
        const AVIndexEntry* key{
            avformat_index_get_entry_from_timestamp(format->streams[stream], target, AVSEEK_FLAG_BACKWARD)};
        return key != nullptr && key->timestamp > heldPts + frameTicks;
    }

    void Seek(std::int64_t target) {
        // A format that cannot seek goes on from where it is; the pictures before the target are then decoded.
        if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) >= 0) {
            avcodec_flush_buffers(codec);
            holding = false;
            pending = false;
            draining = false;
            drained = false;
        }
    }

    // The picture's time, or the one after the held picture when the clip gives none.
    std::int64_t PtsOf(const AVFrame* frame) const {
        const std::int64_t pts{frame->best_effort_timestamp};
        return pts == AV_NOPTS_VALUE ? (holding ? heldPts + frameTicks : startPts) : pts;
    }

    void Hold(AVFrame* frame) {
        av_frame_unref(held);
        av_frame_move_ref(held, frame);
        heldPts = PtsOf(held);
        holding = true;
    }
};

VideoClip::VideoClip(std::unique_ptr<Decoder> decoder) : decoder_{std::move(decoder)} {}

VideoClip::~VideoClip() = default;

runtime::Result<std::unique_ptr<VideoClip>> VideoClip::Open(const std::filesystem::path& file) {
    static const bool quiet{[] {
        // The clip's own failures are reported as results; the library's messages would only repeat them.
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }()};
    (void)quiet;
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return runtime::Error{"no clip at " + file.string()};
    }
    if (std::filesystem::file_size(file, error) > kMaxFileBytes) {
        return runtime::Error{file.string() + ": larger than a clip may be"};
    }
    auto d = std::make_unique<Decoder>();
    if (const int r = avformat_open_input(&d->format, file.c_str(), nullptr, nullptr); r < 0) {
        return runtime::Error{file.string() + ": not a video (" + AvError(r) + ")"};
    }
    if (const int r = avformat_find_stream_info(d->format, nullptr); r < 0) {
        return runtime::Error{file.string() + ": unreadable (" + AvError(r) + ")"};
    }
    const AVCodec* codec{nullptr};
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream < 0 || codec == nullptr) {
        return runtime::Error{file.string() + ": no picture stream"};
    }
    AVStream* stream{d->format->streams[d->stream]};
    // Only the picture stream is read: sound is never decoded.
    for (unsigned i = 0; i < d->format->nb_streams; ++i) {
        d->format->streams[i]->discard = static_cast<int>(i) == d->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
    d->codec = avcodec_alloc_context3(codec);
    if (d->codec == nullptr || avcodec_parameters_to_context(d->codec, stream->codecpar) < 0) {
        return runtime::Error{file.string() + ": the decoder cannot be set up"};
    }
    // One thread: a picture is decoded when it is asked for, with no frame delay.
    d->codec->thread_count = 1;
    if (const int r = avcodec_open2(d->codec, codec, nullptr); r < 0) {
        return runtime::Error{file.string() + ": the decoder does not open (" + AvError(r) + ")"};
    }
    const int width{d->codec->width};
    const int height{d->codec->height};
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return runtime::Error{file.string() + ": a picture of " + std::to_string(width) + " x " +
                              std::to_string(height)};
    }
    d->packet = av_packet_alloc();
    d->decoded = av_frame_alloc();
    d->held = av_frame_alloc();
    if (d->packet == nullptr || d->decoded == nullptr || d->held == nullptr) {
        return runtime::Error{file.string() + ": out of memory"};
    }
    d->timeBase = stream->time_base;
    d->startPts = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    AVRational rate{stream->avg_frame_rate};
    if (rate.num <= 0 || rate.den <= 0) {
        rate = stream->r_frame_rate;
    }
    if (rate.num <= 0 || rate.den <= 0) {
        rate = AVRational{25, 1};
    }
    d->frameTicks = std::max<std::int64_t>(1, av_rescale_q(1, av_inv_q(rate), d->timeBase));

    double length{0.0};
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        length = static_cast<double>(stream->duration) * av_q2d(d->timeBase);
    } else if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0) {
        length = static_cast<double>(d->format->duration) / AV_TIME_BASE;
    }
    auto clip = std::unique_ptr<VideoClip>{new VideoClip{std::move(d)}};
    clip->lengthSeconds_ = length;
    clip->width_ = width;
    clip->height_ = height;
    return clip;
}

runtime::Result<void> VideoClip::PictureAt(double seconds, CameraFrame& frame) {
    Decoder& d{*decoder_};
    const double clamped{std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0};
    const std::int64_t target{d.startPts + static_cast<std::int64_t>(std::floor(clamped / av_q2d(d.timeBase)))};
    const bool covered{d.holding && d.heldPts <= target && (target < d.heldPts + d.frameTicks || d.drained)};
    if (!covered && (!d.holding || target < d.heldPts || d.KeyFrameBetween(target))) {
        d.Seek(target);
    }
    std::string failure;
    while (!(d.holding && d.heldPts <= target && (target < d.heldPts + d.frameTicks || d.drained))) {
        if (d.pending) {
            if (d.PtsOf(d.decoded) > target && d.holding) {
                break;
            }
            d.pending = false;
            d.Hold(d.decoded);
            continue;
        }
        const int received{avcodec_receive_frame(d.codec, d.decoded)};
        if (received == 0) {
            ++decodedPictures_;
            if (d.holding && d.PtsOf(d.decoded) > target) {
                // Past the time asked for: the held picture is the one shown, this one comes next.
                d.pending = true;
                break;
            }
            d.Hold(d.decoded);
            continue;
        }
        if (received == AVERROR_EOF) {
            d.drained = true;
            break;
        }
        if (received != AVERROR(EAGAIN)) {
            failure = "the decoder failed (" + AvError(received) + ")";
            break;
        }
        if (d.draining) {
            d.drained = true;
            break;
        }
        const int read{av_read_frame(d.format, d.packet)};
        if (read < 0) {
            // The end of the file, or the end of what a truncated file holds: the decoder gives out what it has.
            if (read != AVERROR_EOF) {
                failure = "the clip ends early (" + AvError(read) + ")";
            }
            d.draining = true;
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (d.packet->stream_index == d.stream) {
            // A damaged packet is skipped; the pictures after it may still decode.
            avcodec_send_packet(d.codec, d.packet);
        }
        av_packet_unref(d.packet);
    }
    if (!failure.empty()) {
        problem_ = failure;
    }
    if (!d.holding) {
        return runtime::Error{failure.empty() ? std::string{"no picture in the clip"} : failure};
    }
    if (d.heldPts == d.convertedPts && frame.serial == serial_ && frame.width == width_ && frame.height == height_) {
        return {};
    }
    if (d.held->width != width_ || d.held->height != height_) {
        return runtime::Error{"a picture of another size than the clip's"};
    }
    d.scale = sws_getCachedContext(d.scale, d.held->width, d.held->height, static_cast<AVPixelFormat>(d.held->format),
                                   width_, height_, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (d.scale == nullptr) {
        return runtime::Error{"the picture's format cannot be converted"};
    }
    frame.pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
    // 0xAARRGGBB words are B, G, R, A in memory on the little-endian machines the app runs on.
    std::uint8_t* planes[4]{reinterpret_cast<std::uint8_t*>(frame.pixels.data()), nullptr, nullptr, nullptr};
    const int strides[4]{width_ * 4, 0, 0, 0};
    sws_scale(d.scale, d.held->data, d.held->linesize, 0, d.held->height, planes, strides);
    frame.width = width_;
    frame.height = height_;
    frame.serial = ++serial_;
    d.convertedPts = d.heldPts;
    ++convertedPictures_;
    return {};
}

}  // namespace platform
