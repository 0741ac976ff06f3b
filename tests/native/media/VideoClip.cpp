#include "tests/native/media/VideoClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace test::video {

std::vector<uint8_t> framePicture(const ClipShape& shape, int index) {
    std::vector<uint8_t> rgb(size_t(shape.width) * shape.height * 3);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * shape.width + x) * 3];
            p[0] = uint8_t(x * 255 / std::max(1, shape.width - 1));
            p[1] = uint8_t(y * 255 / std::max(1, shape.height - 1));
            p[2] = uint8_t(20 + index * 37);
        }
    }
    return rgb;
}

namespace {

struct Out {
    AVFormatContext* oc = nullptr;
    AVStream* st = nullptr;
    AVCodecContext* c = nullptr;
};

bool drain(AVFormatContext* oc, Out& o, AVFrame* f) {
    if (avcodec_send_frame(o.c, f) < 0) return false;
    AVPacket* pkt = av_packet_alloc();
    while (avcodec_receive_packet(o.c, pkt) == 0) {
        av_packet_rescale_ts(pkt, o.c->time_base, o.st->time_base);
        pkt->stream_index = o.st->index;
        av_interleaved_write_frame(oc, pkt);
    }
    av_packet_free(&pkt);
    return true;
}

}  // namespace

bool makeClip(const std::string& path, const ClipShape& shape, std::string* error) {
    auto failWith = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    AVFormatContext* oc = nullptr;
    if (avformat_alloc_output_context2(&oc, nullptr, shape.container.c_str(), path.c_str()) < 0 || !oc)
        return failWith("no muxer");
    Out v, a;
    bool ok = true;

    const AVCodec* vcodec = !shape.videoEncoder.empty()
                                ? avcodec_find_encoder_by_name(shape.videoEncoder.c_str())
                                : avcodec_find_encoder(shape.rawRgb ? AV_CODEC_ID_RAWVIDEO : AV_CODEC_ID_MPEG4);
    if (!vcodec) ok = failWith("no video encoder");
    if (ok) {
        v.st = avformat_new_stream(oc, nullptr);
        v.c = avcodec_alloc_context3(vcodec);
        v.c->width = shape.width;
        v.c->height = shape.height;
        v.c->time_base = AVRational{1, shape.fps};
        v.c->framerate = AVRational{shape.fps, 1};
        v.c->pix_fmt = shape.rawRgb ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
        if (!shape.videoEncoder.empty() && vcodec->pix_fmts) v.c->pix_fmt = vcodec->pix_fmts[0];
        v.c->gop_size = 1;
        v.c->bit_rate = 400000;
        if (oc->oformat->flags & AVFMT_GLOBALHEADER) v.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(v.c, vcodec, nullptr) < 0) ok = failWith("video encoder refused");
        if (ok) {
            avcodec_parameters_from_context(v.st->codecpar, v.c);
            v.st->time_base = v.c->time_base;
            v.st->avg_frame_rate = AVRational{shape.fps, 1};
        }
    }
    if (ok && shape.audio) {
        const AVCodec* acodec = !shape.audioEncoder.empty()
                                    ? avcodec_find_encoder_by_name(shape.audioEncoder.c_str())
                                    : avcodec_find_encoder(shape.aac ? AV_CODEC_ID_AAC : AV_CODEC_ID_PCM_S16LE);
        if (!acodec) ok = failWith("no audio encoder");
        if (ok) {
            a.st = avformat_new_stream(oc, nullptr);
            a.c = avcodec_alloc_context3(acodec);
            a.c->sample_fmt = shape.aac ? AV_SAMPLE_FMT_FLTP : AV_SAMPLE_FMT_S16;
            if (!shape.audioEncoder.empty() && acodec->sample_fmts) a.c->sample_fmt = acodec->sample_fmts[0];
            a.c->sample_rate = shape.sampleRate;
            av_channel_layout_default(&a.c->ch_layout, shape.channels);
            a.c->time_base = AVRational{1, shape.sampleRate};
            a.c->bit_rate = 96000;
            if (oc->oformat->flags & AVFMT_GLOBALHEADER) a.c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            if (avcodec_open2(a.c, acodec, nullptr) < 0) ok = failWith("audio encoder refused");
            if (ok) {
                avcodec_parameters_from_context(a.st->codecpar, a.c);
                a.st->time_base = a.c->time_base;
            }
        }
    }
    if (ok && (avio_open(&oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(oc, nullptr) < 0))
        ok = failWith("cannot write");

    if (ok) {
        AVFrame* vf = av_frame_alloc();
        vf->format = v.c->pix_fmt;
        vf->width = shape.width;
        vf->height = shape.height;
        av_frame_get_buffer(vf, 0);
        SwsContext* sws = shape.rawRgb ? nullptr
                                      : sws_getContext(shape.width, shape.height, AV_PIX_FMT_RGB24, shape.width,
                                                       shape.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                                       nullptr, nullptr);
        AVFrame* af = nullptr;
        int frameSize = 0;
        if (a.c) {
            frameSize = a.c->frame_size > 0 ? a.c->frame_size : 1024;
            af = av_frame_alloc();
            af->format = a.c->sample_fmt;
            af->nb_samples = frameSize;
            af->sample_rate = shape.sampleRate;
            av_channel_layout_copy(&af->ch_layout, &a.c->ch_layout);
            av_frame_get_buffer(af, 0);
        }
        const int64_t totalSamples = int64_t(shape.frames) * shape.sampleRate / shape.fps;
        int64_t samplesDone = 0;
        for (int i = 0; i < shape.frames; ++i) {
            // Sound up to the end of this picture first, so the two stay interleaved.
            const int64_t upTo = int64_t(i + 1) * shape.sampleRate / shape.fps;
            while (af && samplesDone < std::min(upTo, totalSamples)) {
                av_frame_make_writable(af);
                if (!shape.audioEncoder.empty())  // another sample format: silence will do
                    av_samples_set_silence(af->data, 0, frameSize, shape.channels, a.c->sample_fmt);
                for (int s = 0; s < frameSize && shape.audioEncoder.empty(); ++s) {
                    double t = double(samplesDone + s) / shape.sampleRate;
                    double val = samplesDone + s < totalSamples ? 0.4 * std::sin(2 * M_PI * shape.toneHz * t) : 0.0;
                    for (int ch = 0; ch < shape.channels; ++ch) {
                        if (shape.aac)
                            reinterpret_cast<float*>(af->data[ch])[s] = float(val);
                        else
                            reinterpret_cast<int16_t*>(af->data[0])[s * shape.channels + ch] = int16_t(val * 32767);
                    }
                }
                af->pts = samplesDone;
                drain(oc, a, af);
                samplesDone += frameSize;
            }
            av_frame_make_writable(vf);
            std::vector<uint8_t> rgb = framePicture(shape, i);
            if (!shape.videoEncoder.empty()) {
                // Another pixel format: the picture does not matter.
            } else if (shape.rawRgb) {
                for (int y = 0; y < shape.height; ++y)
                    memcpy(vf->data[0] + y * vf->linesize[0], &rgb[size_t(y) * shape.width * 3], size_t(shape.width) * 3);
            } else {
                const uint8_t* src[1] = {rgb.data()};
                int srcLines[1] = {shape.width * 3};
                sws_scale(sws, src, srcLines, 0, shape.height, vf->data, vf->linesize);
            }
            vf->pts = i;
            drain(oc, v, vf);
        }
        drain(oc, v, nullptr);
        if (a.c) drain(oc, a, nullptr);
        av_write_trailer(oc);
        sws_freeContext(sws);
        av_frame_free(&vf);
        av_frame_free(&af);
    }
    avcodec_free_context(&v.c);
    avcodec_free_context(&a.c);
    if (oc->pb) avio_closep(&oc->pb);
    avformat_free_context(oc);
    return ok;
}

}  // namespace test::video
