#include "media/video/video_ffmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "core/Vary.h"
#include "core/containers/simple_string.h"
#include "core/event.h"
#include "core/file/file.h"
#include "core/prerequisites.h"
#include "core/quv_time.h"
#include "core/task.h"
#include "graphics/Material.h"
#include "graphics/render/Texture.h"
#include "media/video/ffmpeg_impl/audio_frame_check.h"
#include "media/video/ffmpeg_impl/audio_stream_openal.h"
#include "tools/MemoryBuffer.h"

namespace video {

struct Instance {
    std::atomic<int32_t> status{static_cast<int32_t>(Status::Opened)};
    int32_t pending = 6;
    Texture* texture = nullptr;
    Material* material = nullptr;
    int32_t width = 0, height = 0;
    int32_t texWidth = 0, texHeight = 0;
    float u1 = 0.0f, v1 = 0.0f;
    std::atomic<bool> looped{false};
    std::atomic<bool> decoding{false};
    float duration = 0.0f;
    float rate = 1.0f;

    AVFormatContext* fmt = nullptr;
    bool fmtOpened = false;
    AVIOContext* io = nullptr;
    uint8_t* ioBuffer = nullptr;

    int videoIndex = -1;
    AVStream* vstream = nullptr;
    AVCodecContext* vctx = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* rgbFrame = nullptr;
    SwsContext* sws = nullptr;
    uint8_t* buffers[2] = {nullptr, nullptr};
    std::atomic<uint8_t*> back{nullptr};
    std::atomic<uint8_t*> front{nullptr};

    int audioIndex = -1;
    AVStream* astream = nullptr;
    AVCodecContext* actx = nullptr;
    AVFrame* aframe = nullptr;
    SwrContext* swr = nullptr;
    video_audio::FrameShape audioSource;  // what the decoder was opened with
    bool audioMismatchLogged = false;

    uint8_t* fileData = nullptr;
    int64_t fileSize = 0;
    int64_t ioPos = 0;

    int32_t packetLimit = 4194304;
    std::deque<AVPacket*> packets;
    int64_t packetBytes = 0;
    task::CriticalSection* queueLock = nullptr;

    std::atomic<double> readyTime{0.0};
    std::atomic<bool> frameReady{false};

    int64_t lastTick = 0;
    double countdown = 0.0;
    bool clockStarted = false;
    int32_t framesShown = 0;
    std::atomic<bool> audioStartPending{false};
    int32_t audioChannels = 0;
    double firstFrameTime = -1.0;
    double decodeEstimate = 0.0;
    double prevShown = 0.0;
    bool useVideoClock = true;
    double videoClock = 0.0;
    double audioClockBase = 0.0;
    int64_t audioClockWall = 0;
    video_audio::Stream* stream = nullptr;
    int32_t sampleRate = 0;
    MemoryBuffer* pcm = nullptr;
    int32_t loopMarker = -1;
    task::CriticalSection* audioLock = nullptr;

    std::atomic<bool> seekPending{false};
    double seekTarget = 0.0;
    std::atomic<double> videoSeekTarget{-1.0};
    std::atomic<double> audioSeekTarget{-1.0};

    std::atomic<bool> endOfInput{false};
    bool drainStarted = false;
    std::atomic<bool> drained{false};
    bool pendingFrame = false;
    double pendingTime = 0.0;
    std::atomic<bool> videoBusy{false};
    std::atomic<bool> readerBusy{false};
    std::atomic<bool> resetting{false};  // stop or seek is rewinding decoders and buffers
    std::atomic<bool> audioFinished{false};
    std::atomic<bool> decodeAck{false};
    std::atomic<bool> videoAck{false};

    simple_string<256> name;
};

namespace {

constexpr int kIoBufferSize = 32832;
constexpr uint32_t kPcmInitialSize = 0x62000;
constexpr uint32_t kPcmHighWater = 0x60000;
constexpr int64_t kBufferedPacketBytes = 1048576;
constexpr int32_t kNoCommand = 6;

// Videos come from downloaded packs, so only the formats the game ships are read: MP4
// files (the QuickTime family demuxer) with H.264 or MPEG-4 pictures (raw RGB for
// reference clips) and AAC or 16-bit PCM sound. No other demuxer or decoder is tried.
constexpr const char* kAllowedContainers = "mov,mp4,m4a,3gp,3g2,mj2";
constexpr const char* kAllowedCodecNames = "h264,mpeg4,rawvideo,aac,pcm_s16le,pcm_s16be";
constexpr AVCodecID kAllowedCodecs[] = {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4,     AV_CODEC_ID_RAWVIDEO,
                                        AV_CODEC_ID_AAC,  AV_CODEC_ID_PCM_S16LE, AV_CODEC_ID_PCM_S16BE};
// Larger frames are refused before their buffers and texture are made.
constexpr int kMaxFrameSide = 4096;
// FFmpeg's single allocations are capped at the largest buffer we make ourselves (an RGB
// frame of the largest side): a hostile container can otherwise ask for gigabytes from a
// few bytes of header, which then fails cleanly instead.
constexpr size_t kMaxFfmpegAllocation = size_t(kMaxFrameSide) * kMaxFrameSide * 3 + 4096;

struct Global {
    bool initialised = false;
    task::CriticalSection* lock = nullptr;
    std::vector<Instance*> list;
    std::vector<Instance*> releaseList;
    task::Task* decodeThread = nullptr;
    task::Task* videoThread = nullptr;
    std::atomic<bool> decodeRunning{false};
    std::atomic<bool> videoRunning{false};
    bool videoInPass = false;
};
// Never destroyed: a program that exits without shutting the subsystem down leaves its
// decode and video threads running while the exit handlers run.
Global& G = *new Global;

int64_t nowMicros() { return quv_time::ticksToMicroseconds(quv_time::getTicks()); }
double msSince(int64_t tick) {
    return static_cast<double>(quv_time::ticksToMicroseconds(quv_time::getTicks() - tick)) / 1000.0;
}

const char* errText(int code, char* buf) {
    av_strerror(code, buf, 512);
    return buf;
}

void sendStatus(Instance* inst) { EventManager::instance()->sendEvent(EVENT_VIDEO_STATUS_CHANGED, inst); }

void setStatus(Instance* inst, Status s) {
    if (inst->status.exchange(static_cast<int32_t>(s)) != static_cast<int32_t>(s)) sendStatus(inst);
}

int readPacket(void* opaque, uint8_t* buf, int size) {
    auto* inst = static_cast<Instance*>(opaque);
    int64_t left = inst->fileSize - inst->ioPos;
    if (left <= 0) return AVERROR_EOF;
    int n = static_cast<int>(std::min<int64_t>(size, left));
    memcpy(buf, inst->fileData + inst->ioPos, static_cast<size_t>(n));
    inst->ioPos += n;
    return n;
}

int64_t seekPacket(void* opaque, int64_t offset, int whence) {
    auto* inst = static_cast<Instance*>(opaque);
    whence &= ~AVSEEK_FORCE;
    int64_t pos;
    switch (whence) {
        case AVSEEK_SIZE: return inst->fileSize;
        case SEEK_SET: pos = offset; break;
        case SEEK_CUR: pos = inst->ioPos + offset; break;
        case SEEK_END:
            if (offset > 0) return -1;
            pos = inst->fileSize + offset;
            break;
        default: return -1;
    }
    if (pos < 0 || pos > inst->fileSize) return -1;
    inst->ioPos = pos;
    return pos;
}

// The file is the only input: a container that names other files or URLs opens nothing.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char* url, int, AVDictionary**) {
    QUV_LOG_ERROR("Video refers to '%s': only the file itself is read!\n", url ? url : "");
    return AVERROR(EPERM);
}

bool isAllowedCodec(AVCodecID id) {
    return std::find(std::begin(kAllowedCodecs), std::end(kAllowedCodecs), id) != std::end(kAllowedCodecs);
}

// Finds the decoder of an allowed codec; logs and gives null for any other.
const AVCodec* allowedDecoder(AVCodecID id, const char* kind, const char* name) {
    if (!isAllowedCodec(id)) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Its %s codec '%s' is not allowed!\n", name, kind,
                      avcodec_get_name(id));
        return nullptr;
    }
    const AVCodec* codec = avcodec_find_decoder(id);
    if (!codec) QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't find %s decoder!\n", name, kind);
    return codec;
}

void emptyPacketQueue(Instance* inst) {
    task::ScopedLock lock(inst->queueLock);
    for (AVPacket* p : inst->packets) av_packet_free(&p);
    inst->packets.clear();
    inst->packetBytes = 0;
}

uint32_t pcmBuffered(Instance* inst) {
    task::ScopedLock lock(inst->audioLock);
    return inst->pcm ? inst->pcm->getPosition() : 0;
}

// The decoded sound the stream starts with: its whole queue.
uint32_t soundStartBytes(Instance* inst) {
    return static_cast<uint32_t>(video_audio::kQueuedBuffers * video_audio::kChunkFrames * inst->audioChannels * 2);
}

// The sound can start once a queue's worth of it is decoded, or no more is coming soon:
// the input ended or the reader waits for the pictures to catch up.
bool soundCanStart(Instance* inst) {
    if (inst->endOfInput || !inst->decoding || pcmBuffered(inst) >= soundStartBytes(inst)) return true;
    task::ScopedLock lock(inst->queueLock);
    return inst->packetBytes > inst->packetLimit;
}

void release(Instance* inst) {
    if (inst->stream) video_audio::destroyStream(inst->stream);
    inst->stream = nullptr;
    av_free(inst->buffers[0]);
    av_free(inst->buffers[1]);
    av_frame_free(&inst->frame);
    av_frame_free(&inst->rgbFrame);
    av_frame_free(&inst->aframe);
    sws_freeContext(inst->sws);
    swr_free(&inst->swr);
    avcodec_free_context(&inst->vctx);
    avcodec_free_context(&inst->actx);
    if (inst->fmtOpened)
        avformat_close_input(&inst->fmt);
    else
        avformat_free_context(inst->fmt);
    if (inst->io) {
        av_freep(&inst->io->buffer);
        avio_context_free(&inst->io);
    } else {
        av_free(inst->ioBuffer);
    }
    free(inst->fileData);
    RefCount::safeRelease(inst->material);
    RefCount::safeRelease(inst->texture);
    if (inst->audioLock) {
        {
            task::ScopedLock lock(inst->audioLock);
            delete inst->pcm;
            inst->pcm = nullptr;
        }
        task::deleteCriticalSection(inst->audioLock);
    }
    if (inst->queueLock) {
        emptyPacketQueue(inst);
        task::deleteCriticalSection(inst->queueLock);
    }
    delete inst;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// The black texture the frames go into and the material showing the frame's corner of it.
bool createSurface(Instance* inst) {
    simple_string<32> texName, matName;
    texName.format("%s%d", "_vtex_", nextAutoNameCounter());
    inst->texture = Texture::create(tfRGB888, static_cast<uint32_t>(inst->texWidth),
                                    static_cast<uint32_t>(inst->texHeight), 0u, texName.c_str());
    if (!inst->texture || inst->texture->getStatus() != Texture::tsOK) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't create 2D texture!\n", inst->name.c_str());
        return false;
    }
    matName.format("%s%d", "_video_mat_", nextAutoNameCounter());
    inst->material = Material::create(inst->texture, matName.c_str());
    if (!inst->material) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't create material!\n", inst->name.c_str());
        return false;
    }
    inst->material->setTexCoordX1(0.0f);
    inst->material->setTexCoordY1(0.0f);
    inst->material->setTexCoordX2(inst->u1);
    inst->material->setTexCoordY2(inst->v1);
    return true;
}

void configureThreads(AVCodecContext* ctx, const AVCodec* codec) {
    if (codec->capabilities & AV_CODEC_CAP_FRAME_THREADS) {
        ctx->thread_type = FF_THREAD_FRAME;
        ctx->thread_count = 0;
    } else if (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) {
        ctx->thread_type = FF_THREAD_SLICE;
        ctx->thread_count = 0;
    } else {
        ctx->thread_count = 1;
    }
}

// ---------------------------------------------------------------------------------------
// Sound

uint32_t feedAudio(Instance* inst, uint8_t* buffer, uint32_t length);

// The sound's decoder, resampler, PCM buffer and lock; false when the file must be refused.
bool openAudioDecoder(Instance* inst, const char* name) {
    char err[512];
    AVStream* st = inst->astream;
    inst->actx = avcodec_alloc_context3(nullptr);
    if (!inst->actx || avcodec_parameters_to_context(inst->actx, st->codecpar) < 0) {
        QUV_LOG_ERROR("Fail to fill audio codec context. Couldn't open video %s!\n", name);
        return false;
    }
    const AVCodec* codec = allowedDecoder(inst->actx->codec_id, "audio", name);
    if (!codec) return false;
    int r = avcodec_open2(inst->actx, codec, nullptr);
    if (r < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't open audio codec, error code is %d and desc:\n%s\n",
                      name, r, errText(r, err));
        return false;
    }
    inst->aframe = av_frame_alloc();
    if (!inst->aframe) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't allocate audio frame!\n", name);
        return false;
    }
    const int srcChannels = inst->actx->ch_layout.nb_channels;
    int channels = std::min(srcChannels, 2);
    inst->sampleRate = inst->actx->sample_rate;
    inst->audioSource = {inst->actx->sample_fmt, srcChannels};
    if (inst->actx->sample_fmt != AV_SAMPLE_FMT_S16 || srcChannels > 2) {
        AVChannelLayout out;
        if (srcChannels <= 2 && inst->actx->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_copy(&out, &inst->actx->ch_layout);
        else
            av_channel_layout_default(&out, channels);
        int ok = swr_alloc_set_opts2(&inst->swr, &out, AV_SAMPLE_FMT_S16, inst->sampleRate, &inst->actx->ch_layout,
                                     inst->actx->sample_fmt, inst->sampleRate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (ok < 0 || !inst->swr || swr_init(inst->swr) < 0) {
            const char* f = av_get_sample_fmt_name(inst->actx->sample_fmt);
            QUV_LOG_ERROR("Fail to convert sound of video with name '%s' (%s), it will be skipped!\n", name,
                          f ? f : "?");
            swr_free(&inst->swr);
            channels = 0;
        }
    }
    inst->audioChannels = channels;
    inst->pcm = new MemoryBuffer(MemoryBuffer::fOwnsBuffer | MemoryBuffer::fResizable | MemoryBuffer::fSafeMode);
    inst->pcm->allocate(kPcmInitialSize);
    inst->pcm->setFlags(MemoryBuffer::fOwnsBuffer | MemoryBuffer::fResizable | MemoryBuffer::fSafeMode);
    inst->audioLock = task::createCriticalSection();
    return true;
}

// Forgets the sound: the video plays without it.
void dropAudio(Instance* inst) {
    avcodec_free_context(&inst->actx);
    av_frame_free(&inst->aframe);
    swr_free(&inst->swr);
    inst->astream = nullptr;
    inst->audioIndex = -1;
    inst->audioChannels = 0;
    delete inst->pcm;
    inst->pcm = nullptr;
    task::deleteCriticalSection(inst->audioLock);
    inst->audioLock = nullptr;
}

bool openAudio(Instance* inst, const char* name) {
    if (!openAudioDecoder(inst, name)) return false;
    if (inst->audioChannels > 0 && inst->sampleRate > 0)
        inst->stream = video_audio::createStream(inst->audioChannels, inst->sampleRate,
                                                 [inst](uint8_t* b, uint32_t l) { return feedAudio(inst, b, l); });
    if (!inst->stream) {
        QUV_LOG_ERROR("Fail to create audio stream for video with name '%s'. Sound will be skipped!\n", name);
        dropAudio(inst);
    }
    return true;
}

void appendPcm(Instance* inst, const uint8_t* data, uint32_t bytes) {
    task::ScopedLock lock(inst->audioLock);
    if (inst->pcm) inst->pcm->write(data, bytes);
}

void decodeAudioPacket(Instance* inst, AVPacket* pkt) {
    char err[512];
    if (avcodec_send_packet(inst->actx, pkt) < 0) return;
    while (avcodec_receive_frame(inst->actx, inst->aframe) == 0) {
        AVFrame* f = inst->aframe;
        const int ch = inst->audioChannels;
        // A frame whose shape changed since the opening would be read past its end.
        if (!video_audio::frameMatches(inst->audioSource, f->format, f->ch_layout.nb_channels)) {
            if (!inst->audioMismatchLogged)
                QUV_LOG_ERROR("Sound of video with name '%s' changed to %d channels of format %d, such frames are "
                              "skipped!\n",
                              inst->name.c_str(), f->ch_layout.nb_channels, f->format);
            inst->audioMismatchLogged = true;
            av_frame_unref(f);
            continue;
        }
        if (inst->swr) {
            int outCount = swr_get_out_samples(inst->swr, f->nb_samples);
            uint8_t* out = nullptr;
            int r = av_samples_alloc(&out, nullptr, ch, outCount, AV_SAMPLE_FMT_S16, 0);
            if (r < 0) {
                QUV_LOG_ERROR("Failed to allocate output buffer: %s\n", errText(r, err));
            } else {
                int got = swr_convert(inst->swr, &out, outCount, const_cast<const uint8_t**>(f->extended_data),
                                      f->nb_samples);
                if (got < 0)
                    QUV_LOG_ERROR("Failed to convert samples: %s\n\n", errText(got, err));
                else if (got > 0)
                    appendPcm(inst, out, static_cast<uint32_t>(got * ch * 2));
                av_freep(&out);
            }
        } else if (ch > 0) {
            appendPcm(inst, f->data[0], static_cast<uint32_t>(f->nb_samples * ch * 2));
        }
        av_frame_unref(f);
    }
}

// Gives the stream what is decoded, up to `length` bytes; the sound clock counts only that.
uint32_t feedAudio(Instance* inst, uint8_t* buffer, uint32_t length) {
    bool listed;
    {
        task::ScopedLock lock(G.lock);
        listed = std::find(G.list.begin(), G.list.end(), inst) != G.list.end();
    }
    if (!listed || !inst->audioLock) return 0;
    task::ScopedLock lock(inst->audioLock);
    uint32_t have = inst->pcm ? inst->pcm->getPosition() : 0;
    uint32_t n = std::min(length, have);
    if (n) {
        memcpy(buffer, inst->pcm->getData(), n);
        inst->pcm->discardFront(n);
    }
    const double bps = static_cast<double>(inst->sampleRate) * inst->audioChannels * 2;
    if (inst->loopMarker >= 0) {
        inst->loopMarker -= static_cast<int32_t>(n);
        if (inst->loopMarker < 1) {
            inst->audioClockBase = inst->loopMarker / bps;
            inst->loopMarker = -1;
        }
    }
    if (n == 0) {
        if (inst->endOfInput) inst->audioFinished = true;
        return 0;
    }
    const bool seeking = inst->videoSeekTarget.load() >= 0.0;
    if (inst->audioClockWall != 0 && !seeking) inst->audioClockBase += n / bps;
    if (!seeking) inst->audioClockWall = nowMicros();
    return n;
}

double currentPosition(Instance* inst) {
    if (inst->useVideoClock || !inst->audioLock) return inst->videoClock;
    task::ScopedLock lock(inst->audioLock);
    if (inst->audioClockWall != 0)
        return inst->audioClockBase + static_cast<double>(nowMicros() - inst->audioClockWall) / 1e6;
    return inst->audioClockBase;
}

// ---------------------------------------------------------------------------------------
// Reading thread

void readInstance(Instance* inst) {
    AVPacket* pkt = av_packet_alloc();
    if (!pkt) return;
    inst->readerBusy = true;
    while (inst->decoding && G.initialised) {
        if (inst->seekPending.exchange(false)) {
            AVRational tb = inst->vstream->time_base;
            int64_t ts = static_cast<int64_t>(inst->seekTarget / av_q2d(tb));
            if (inst->vstream->start_time != AV_NOPTS_VALUE) ts += inst->vstream->start_time;
            av_seek_frame(inst->fmt, inst->videoIndex, ts, AVSEEK_FLAG_BACKWARD);
            if (inst->fmt->pb) inst->fmt->pb->eof_reached = 0;
        }
        int64_t queued;
        {
            task::ScopedLock lock(inst->queueLock);
            queued = inst->packetBytes;
        }
        if (queued > inst->packetLimit) break;
        if (queued > kBufferedPacketBytes &&
            (!inst->stream ||
             pcmBuffered(inst) > (inst->audioStartPending ? soundStartBytes(inst) : kPcmHighWater)))
            break;
        int r = av_read_frame(inst->fmt, pkt);
        if (r == AVERROR_EOF || (r < 0 && inst->fmt->pb && avio_feof(inst->fmt->pb))) {
            if (inst->looped) {
                av_seek_frame(inst->fmt, -1, inst->fmt->start_time != AV_NOPTS_VALUE ? inst->fmt->start_time : 0,
                              AVSEEK_FLAG_BACKWARD);
                if (inst->fmt->pb) inst->fmt->pb->eof_reached = 0;
                if (inst->actx) avcodec_flush_buffers(inst->actx);
                if (inst->audioLock) {
                    task::ScopedLock lock(inst->audioLock);
                    inst->loopMarker = static_cast<int32_t>(inst->pcm ? inst->pcm->getPosition() : 0);
                }
                continue;
            }
            inst->endOfInput = true;
            inst->decoding = false;
            break;
        }
        if (r < 0) break;
        if (pkt->stream_index == inst->audioIndex && inst->actx) {
            double target = inst->audioSeekTarget.load();
            bool drop = false;
            if (target >= 0.0) {
                double t = pkt->pts != AV_NOPTS_VALUE ? pkt->pts * av_q2d(inst->astream->time_base) : 0.0;
                if (t < target - 0.1)
                    drop = true;
                else
                    inst->audioSeekTarget = -1.0;
            }
            if (!drop) decodeAudioPacket(inst, pkt);
        } else if (pkt->stream_index == inst->videoIndex) {
            AVPacket* copy = av_packet_alloc();
            if (copy && av_packet_ref(copy, pkt) == 0) {
                task::ScopedLock lock(inst->queueLock);
                inst->packets.push_back(copy);
                inst->packetBytes += copy->size;
            } else {
                av_packet_free(&copy);
            }
        }
        av_packet_unref(pkt);
    }
    inst->readerBusy = false;
    av_packet_free(&pkt);
}

std::vector<Instance*> copyList(bool videoPass) {
    task::ScopedLock lock(G.lock);
    if (!videoPass) {
        for (size_t i = 0; i < G.list.size();) {
            Instance* inst = G.list[i];
            if (inst->status == static_cast<int32_t>(Status::NotExist) && inst->decodeAck && inst->videoAck) {
                G.releaseList.push_back(inst);
                G.list.erase(G.list.begin() + static_cast<long>(i));
                continue;
            }
            ++i;
        }
    } else {
        G.videoInPass = true;
    }
    return G.list;
}

void* decodeThread(void*) {
    AVPacket* probe = av_packet_alloc();
    if (!probe) {
        QUV_LOG_ERROR("Fail to allocate a packet for the video decode thread!\n");
        G.decodeRunning = false;
        return nullptr;
    }
    av_packet_free(&probe);
    while (G.initialised) {
        for (Instance* inst : copyList(false)) {
            if (inst->status == static_cast<int32_t>(Status::NotExist)) {
                if (!inst->decodeAck) {
                    emptyPacketQueue(inst);
                    inst->decodeAck = true;
                }
                continue;
            }
            readInstance(inst);
        }
        task::sleep(1);
    }
    G.decodeRunning = false;
    return nullptr;
}

// ---------------------------------------------------------------------------------------
// Video thread

void publish(Instance* inst, double time) {
    uint8_t* b = inst->back.load();
    inst->front = b;
    inst->back = b == inst->buffers[0] ? inst->buffers[1] : inst->buffers[0];
    inst->readyTime = time;
    inst->frameReady = true;
}

// Converts the decoded frame into the back buffer; false when it is skipped.
bool convertFrame(Instance* inst, AVFrame* f, double* outTime) {
    double t = 0.0;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) t = f->best_effort_timestamp * av_q2d(inst->vstream->time_base);
    double target = inst->videoSeekTarget.load();
    if (target >= 0.0) {
        if (t < target - 0.1) return false;
        inst->videoSeekTarget = -1.0;
    }
    if (t == 0.0) t = inst->decodeEstimate;
    AVRational tb = inst->vctx->time_base;
    if (tb.num == 0 || tb.den == 0) tb = av_inv_q(inst->vstream->avg_frame_rate);
    double step = (tb.num && tb.den) ? av_q2d(tb) : 0.0;
    inst->decodeEstimate = t + step * (1.0 + f->repeat_pict / 2.0);

    inst->sws = sws_getCachedContext(inst->sws, f->width, f->height, static_cast<AVPixelFormat>(f->format),
                                     inst->width, inst->height, AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr,
                                     nullptr, nullptr);
    if (!inst->sws) return false;
    uint8_t* dst[4] = {inst->back.load(), nullptr, nullptr, nullptr};
    int lines[4] = {inst->width * 3, 0, 0, 0};
    sws_scale(inst->sws, f->data, f->linesize, 0, f->height, dst, lines);
    *outTime = t;
    return true;
}

// Sends one packet (null drains) and converts what comes out; the frames converted.
int decodeOne(Instance* inst, AVPacket* pkt, double* time) {
    int converted = 0;
    if (avcodec_send_packet(inst->vctx, pkt) < 0 && pkt) return 0;
    int r;
    while ((r = avcodec_receive_frame(inst->vctx, inst->frame)) == 0) {
        double t;
        if (convertFrame(inst, inst->frame, &t)) {
            ++converted;
            *time = t;
        }
        av_frame_unref(inst->frame);
    }
    if (r == AVERROR_EOF && !pkt) inst->drained = true;
    return converted;
}

AVPacket* popPacket(Instance* inst) {
    task::ScopedLock lock(inst->queueLock);
    if (inst->packets.empty()) return nullptr;
    AVPacket* p = inst->packets.front();
    inst->packets.pop_front();
    inst->packetBytes -= p->size;
    return p;
}

bool queueEmpty(Instance* inst) {
    task::ScopedLock lock(inst->queueLock);
    return inst->packets.empty();
}

// Decodes queued packets until a frame is converted; true then.
bool decodeNextFrame(Instance* inst, double* time) {
    for (;;) {
        if (!inst->decoding && !inst->endOfInput) return false;
        AVPacket* p = popPacket(inst);
        if (!p) return false;
        const bool got = decodeOne(inst, p, time) > 0;
        av_packet_free(&p);
        if (got) return true;
    }
}

void videoInstanceBody(Instance* inst) {
    if (inst->pendingFrame && !inst->frameReady) {
        inst->pendingFrame = false;
        publish(inst, inst->pendingTime);
    }
    double t = 0.0;
    if (!inst->frameReady && decodeNextFrame(inst, &t)) publish(inst, t);
    if (inst->frameReady && !inst->pendingFrame && inst->decoding && decodeNextFrame(inst, &t)) {
        inst->pendingFrame = true;
        inst->pendingTime = t;
    }
    if (inst->endOfInput && !inst->frameReady && !inst->drained && queueEmpty(inst)) {
        if (!inst->drainStarted) {
            inst->drainStarted = true;
            avcodec_send_packet(inst->vctx, nullptr);
        }
        int r = avcodec_receive_frame(inst->vctx, inst->frame);
        if (r == 0) {
            bool got = convertFrame(inst, inst->frame, &t);
            av_frame_unref(inst->frame);
            if (got) publish(inst, t);
        } else if (r == AVERROR_EOF) {
            inst->drained = true;
        }
    }
}

void videoInstance(Instance* inst) {
    if (inst->status == static_cast<int32_t>(Status::NotExist)) {
        if (!inst->videoAck) {
            avcodec_flush_buffers(inst->vctx);
            inst->videoAck = true;
        }
        return;
    }
    // Busy goes up before the reset flag is read, and stop and seek raise that flag before
    // they wait for busy to fall: the two never work on the decoder and frames at once.
    inst->videoBusy = true;
    if (!inst->resetting) videoInstanceBody(inst);
    inst->videoBusy = false;
}

void* videoThread(void*) {
    while (G.initialised) {
        for (Instance* inst : copyList(true)) videoInstance(inst);
        {
            task::ScopedLock lock(G.lock);
            G.videoInPass = false;
        }
        task::sleep(1);
    }
    G.videoRunning = false;
    return nullptr;
}

void waitForWorkers(Instance* inst) {
    while (inst->videoBusy || inst->readerBusy) task::sleep(1);
}

// ---------------------------------------------------------------------------------------
// Main thread

void presentFrame(Instance* inst) {
    if (!inst->frameReady) {
        inst->countdown = 1.0;
        return;
    }
    // The first picture and the sound start together, once the sound can fill the stream:
    // a reader that is late under load must not leave the stream short at its start.
    if (inst->audioStartPending && inst->stream && !soundCanStart(inst)) {
        inst->countdown = 1.0;
        return;
    }
    const double t = inst->readyTime;
    const double diff = t - currentPosition(inst);
    if (diff > 0.01 && diff < 1.0 && inst->clockStarted && !inst->audioStartPending) {
        inst->countdown = diff > 0.3 ? 1.0 : diff * 1000.0 / inst->rate;
        return;
    }
    if (inst->useVideoClock && inst->looped && inst->prevShown - t > 1.0)
        inst->videoClock = inst->firstFrameTime >= 0.0 ? inst->firstFrameTime : t;
    inst->prevShown = t;
    if (inst->texture)
        inst->texture->updateSubImage(0, 0, static_cast<uint32_t>(inst->width), static_cast<uint32_t>(inst->height),
                                      inst->front.load());
    ++inst->framesShown;
    inst->countdown = 1.0;
    inst->frameReady = false;
    if (!inst->clockStarted) {
        inst->clockStarted = true;
        if (inst->firstFrameTime < 0.0) inst->firstFrameTime = t;
        EventManager::instance()->sendEvent(EVENT_VIDEO_FIRST_FRAME, inst);
    }
    if (inst->audioStartPending.exchange(false) && inst->stream) video_audio::playStream(inst->stream);
}

// Brings decoders, buffers and clocks back to their start; the caller has switched decoding off.
void resetPlayback(Instance* inst) {
    inst->resetting = true;
    inst->decoding = false;
    inst->endOfInput = false;
    waitForWorkers(inst);
    inst->frameReady = false;
    inst->drained = false;
    inst->audioFinished = false;
    inst->drainStarted = false;
    inst->pendingFrame = false;
    inst->clockStarted = false;
    inst->back = inst->buffers[0];
    inst->front = inst->buffers[0];
    emptyPacketQueue(inst);
}

void onActivated(uint8_t, void*) {
    task::ScopedLock lock(G.lock);
    for (Instance* inst : G.list) {
        int32_t s = inst->status;
        if (s == static_cast<int32_t>(Status::Opened) || s == static_cast<int32_t>(Status::Playing))
            inst->lastTick = quv_time::getTicks();
    }
}

void updateHandler(float dt) { update(dt); }

// FFmpeg's own messages (the format dump, decoder complaints) go to the engine log, one
// line per entry; pieces are gathered per thread until their line ends.
void forwardAvLog(void* avcl, int level, const char* fmt, va_list vl) {
    if (level > AV_LOG_INFO) return;
    thread_local std::string pending;
    thread_local int printPrefix = 1;
    char piece[1024];
    av_log_format_line2(avcl, level, fmt, vl, piece, sizeof(piece), &printPrefix);
    pending += piece;
    if (pending.empty() || pending.back() != '\n') return;
    quv_log(level <= AV_LOG_ERROR ? elError : (level <= AV_LOG_WARNING ? elWarning : elInfo), __FILE__, "ffmpeg",
            __LINE__, "%s", pending.c_str());
    pending.clear();
}

// Before the first update a command is only remembered; true when it was.
bool deferUntilReady(Instance* inst, Status command) {
    if (inst->status > static_cast<int32_t>(Status::Opened)) return false;
    inst->pending = static_cast<int32_t>(command);
    return true;
}

// Empties the decoded sound and sets the sound clock to `pos` seconds.
void resetSound(Instance* inst, double pos) {
    if (!inst->audioLock) return;
    task::ScopedLock lock(inst->audioLock);
    inst->pcm->setPosition(0);
    inst->audioClockBase = pos;
    inst->audioClockWall = 0;
    inst->loopMarker = -1;
}

// The demuxer over the file in memory (only allowed formats, nothing opened beside it) and
// the video decoder with its frames and buffers: what open and the checks of outside files
// share. `threaded`: the decoder may use threads of its own (the checks decode on theirs).
bool openDecoding(Instance* inst, const char* name, bool noSound, bool threaded) {
    char err[512];
    av_max_alloc(kMaxFfmpegAllocation);
    inst->ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!inst->ioBuffer) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't allocate ffmpeg stream buffer with size %d\n", name,
                      kIoBufferSize);
        return false;
    }
    inst->fmt = avformat_alloc_context();
    if (!inst->fmt) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't allocate ffmpeg Format Context!\n", name);
        return false;
    }
    inst->io = avio_alloc_context(inst->ioBuffer, kIoBufferSize, 0, inst, readPacket, nullptr, seekPacket);
    if (!inst->io) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't create I/O context!\n", name);
        return false;
    }
    inst->ioBuffer = nullptr;  // the I/O context owns it now
    inst->fmt->pb = inst->io;
    inst->fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
    inst->fmt->io_open = refuseNestedOpen;
    inst->fmt->format_whitelist = av_strdup(kAllowedContainers);
    inst->fmt->codec_whitelist = av_strdup(kAllowedCodecNames);
    const AVInputFormat* container = nullptr;
    if (av_probe_input_buffer2(inst->io, &container, nullptr, nullptr, 0, 0) >= 0 && container &&
        av_match_list(container->name, kAllowedContainers, ',') <= 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Its container '%s' is not allowed!\n", name,
                      container->name);
        return false;
    }
    int r = avformat_open_input(&inst->fmt, nullptr, container, nullptr);
    if (r < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't open input context, error code is %d and desc:\n%s\n",
                      name, r, errText(r, err));
        return false;  // the format context was freed by the failed open
    }
    inst->fmtOpened = true;
    r = avformat_find_stream_info(inst->fmt, nullptr);
    if (r < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't find stream, error code is %d and desc:\n%s\n", name,
                      r, errText(r, err));
        return false;
    }
    av_dump_format(inst->fmt, 0, name, 0);

    for (unsigned i = 0; i < inst->fmt->nb_streams; ++i) {
        AVMediaType type = inst->fmt->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && inst->videoIndex < 0) inst->videoIndex = static_cast<int>(i);
        if (type == AVMEDIA_TYPE_AUDIO && inst->audioIndex < 0 && !noSound) inst->audioIndex = static_cast<int>(i);
    }
    if (inst->videoIndex < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't find video stream!\n", name);
        return false;
    }
    if (!noSound && inst->audioIndex < 0) QUV_LOG_INFO("Video with name '%s' has no audio streams!\n", name);
    inst->vstream = inst->fmt->streams[inst->videoIndex];

    inst->vctx = avcodec_alloc_context3(nullptr);
    if (!inst->vctx || avcodec_parameters_to_context(inst->vctx, inst->vstream->codecpar) < 0) {
        QUV_LOG_ERROR("Fail to fill video codec context. Couldn't open video %s!\n", name);
        return false;
    }
    const AVCodec* vcodec = allowedDecoder(inst->vctx->codec_id, "video", name);
    if (!vcodec) return false;
    if (inst->vctx->width > kMaxFrameSide || inst->vctx->height > kMaxFrameSide) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Its frame size %dx%d is too large!\n", name,
                      inst->vctx->width, inst->vctx->height);
        return false;
    }
    if (threaded)
        configureThreads(inst->vctx, vcodec);
    else
        inst->vctx->thread_count = 1;
    r = avcodec_open2(inst->vctx, vcodec, nullptr);
    if (r < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't open video codec, error code is %d and desc:\n%s\n",
                      name, r, errText(r, err));
        return false;
    }
    inst->width = inst->vctx->width;
    inst->height = inst->vctx->height;
    inst->frame = av_frame_alloc();
    inst->rgbFrame = av_frame_alloc();
    if (!inst->frame || !inst->rgbFrame) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't allocate YUV and RGB frames!\n", name);
        return false;
    }
    int bufferSize = av_image_get_buffer_size(AV_PIX_FMT_RGB24, inst->width, inst->height, 1);
    if (bufferSize > 0) {
        inst->buffers[0] = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(bufferSize) + 64));
        inst->buffers[1] = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(bufferSize) + 64));
    }
    if (!inst->buffers[0] || !inst->buffers[1]) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't allocate frame buffer with size %d, width %d, "
                      "height %d!\n",
                      name, bufferSize + 64, inst->width, inst->height);
        return false;
    }
    inst->back = inst->buffers[0];
    inst->front = inst->buffers[0];
    if (inst->vctx->pix_fmt != AV_PIX_FMT_NONE)
        inst->sws = sws_getContext(inst->width, inst->height, inst->vctx->pix_fmt, inst->width, inst->height,
                                   AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    r = av_image_fill_arrays(inst->rgbFrame->data, inst->rgbFrame->linesize, inst->buffers[0], AV_PIX_FMT_RGB24,
                             inst->width, inst->height, 1);
    if (r < 0) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't fill RGB frame, error code is %d and desc:\n%s\n",
                      name, r, errText(r, err));
        return false;
    }

    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------

Instance* _getInstance(Instance* inst, const char* message) {
    task::ScopedLock lock(G.lock);
    if (std::find(G.list.begin(), G.list.end(), inst) == G.list.end()) {
        if (message) QUV_LOG_ERROR("%s! Instance not found!\n", message);
        return nullptr;
    }
    if (inst->status == static_cast<int32_t>(Status::NotExist)) return nullptr;
    return inst;
}

int32_t _packetByteLimitFor(int64_t bitRate) {
    if (bitRate <= 0) return 4194304;
    int64_t v = bitRate / 8 * 6;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 4194304, 33554432));
}

void init() {
    if (G.initialised || G.decodeRunning || G.videoRunning) {
        QUV_ASSERT(!"Video subsystem is already initialized!");
        return;
    }
    G.lock = task::createCriticalSection();
    av_log_set_callback(forwardAvLog);
    G.list.clear();
    G.releaseList.clear();
    video_audio::init();
    if (QUV_CHECK(gDefaultManager)) gDefaultManager->addHandler(updateHandler, ENGINE_VARY_APP_QUEUE);
    EventManager::instance()->registerCallback(EVENT_APP_ACTIVATED, onActivated);
    G.initialised = true;
}

void shutdown() {
    if (!G.initialised) {
        QUV_LOG_ERROR("Video subsystem is already shutdowned!\n");
        return;
    }
    G.initialised = false;
    while (G.decodeRunning || G.videoRunning) task::sleep(1);
    while ((G.decodeThread && task::isRunning(G.decodeThread)) || (G.videoThread && task::isRunning(G.videoThread)))
        task::sleep(1);
    std::vector<Instance*> all;
    {
        task::ScopedLock lock(G.lock);
        all = G.releaseList;
        all.insert(all.end(), G.list.begin(), G.list.end());
        G.list.clear();
        G.releaseList.clear();
    }
    for (Instance* inst : all) release(inst);
    EventManager::instance()->unregisterListener(EVENT_APP_ACTIVATED, nullptr, onActivated);
    if (gDefaultManager) gDefaultManager->removeHandler(updateHandler);
    task::deleteCriticalSection(G.lock);
    G.lock = nullptr;
    av_log_set_callback(av_log_default_callback);
    video_audio::shutdown();
    G.decodeThread = nullptr;
    G.videoThread = nullptr;
}

Instance* open(const char* name, int32_t storage, bool noSound) {
    if (!G.initialised) {
        QUV_LOG_ERROR("Fail to open video. Subsytem is not initialized!\n");
        return nullptr;
    }
    if (!name || !*name || storage < 0 || storage >= 7) {
        QUV_LOG_ERROR("Fail to open video. Some params are invalid!\n");
        return nullptr;
    }
    // Video names come from scripts: they stay inside their storage root. The read below
    // still goes through the storage, so open archives keep overlaying the data.
    file::Path confined;
    if (!file::getConfinedFullPath(storage, name, confined)) return nullptr;
    const int64_t started = quv_time::getTicks();
    auto* inst = new Instance();
    inst->name = name;
    auto fail = [inst]() -> Instance* {
        release(inst);
        return nullptr;
    };

    uint32_t size = 0;
    inst->fileData = reinterpret_cast<uint8_t*>(file::readData(storage, name, &size));
    inst->fileSize = size;
    if (!inst->fileData) {
        QUV_LOG_ERROR("Fail to open video with name '%s'. Couldn't open file\n", name);
        return fail();
    }
    if (!openDecoding(inst, name, noSound, true)) return fail();

    if (inst->audioIndex >= 0) {
        inst->astream = inst->fmt->streams[inst->audioIndex];
        if (!openAudio(inst, name)) return fail();
    }

    inst->texWidth = nextPowerOfTwo(inst->width);
    inst->texHeight = nextPowerOfTwo(inst->height);
    inst->u1 = (static_cast<float>(inst->width) - 0.5f) / static_cast<float>(inst->texWidth);
    inst->v1 = (static_cast<float>(inst->height) - 0.5f) / static_cast<float>(inst->texHeight);
    if (!createSurface(inst)) return fail();

    inst->queueLock = task::createCriticalSection();
    inst->useVideoClock = inst->stream == nullptr;
    inst->duration = inst->fmt->duration != AV_NOPTS_VALUE ? static_cast<float>(inst->fmt->duration / 1000000.0) : 0.0f;
    inst->packetLimit = _packetByteLimitFor(inst->fmt->bit_rate);
    inst->lastTick = quv_time::getTicks();

    {
        task::ScopedLock lock(G.lock);
        G.list.push_back(inst);
    }
    if (!G.decodeRunning) {
        G.decodeRunning = true;
        G.decodeThread = task::create(decodeThread, nullptr, "video_decode");
        if (!G.decodeThread) G.decodeRunning = false;
    }
    if (!G.videoRunning) {
        G.videoRunning = true;
        G.videoThread = task::create(videoThread, nullptr, "video_video");
        if (!G.videoThread) G.videoRunning = false;
    }
    QUV_LOG_INFO("Open time is '%0.3lfms'\n", msSince(started));
    return inst;
}

bool _decodeWhole(const uint8_t* data, uint32_t size, DecodeReport* out) {
    *out = DecodeReport{};
    auto* inst = new Instance();
    inst->name = "memory";
    inst->fileData = static_cast<uint8_t*>(malloc(size ? size : 1));
    if (!inst->fileData) {
        release(inst);
        return false;
    }
    if (size) memcpy(inst->fileData, data, size);
    inst->fileSize = size;
    bool ok = openDecoding(inst, "memory", false, false);
    if (ok && inst->audioIndex >= 0) {
        inst->astream = inst->fmt->streams[inst->audioIndex];
        ok = openAudioDecoder(inst, "memory");
    }
    AVPacket* pkt = ok ? av_packet_alloc() : nullptr;
    if (pkt) {
        out->width = inst->width;
        out->height = inst->height;
        out->audioChannels = inst->audioChannels;
        double t = 0.0;
        while (av_read_frame(inst->fmt, pkt) >= 0) {
            if (pkt->stream_index == inst->audioIndex && inst->actx) {
                decodeAudioPacket(inst, pkt);
                task::ScopedLock lock(inst->audioLock);
                out->pcmBytes += inst->pcm->getPosition();
                inst->pcm->setPosition(0);
            } else if (pkt->stream_index == inst->videoIndex) {
                out->framesConverted += decodeOne(inst, pkt, &t);
            }
            av_packet_unref(pkt);
        }
        out->framesConverted += decodeOne(inst, nullptr, &t);
        av_packet_free(&pkt);
    }
    release(inst);
    return ok;
}

void close(Instance* inst) {
    if (!_getInstance(inst, "Fail to close video instance!")) return;
    inst->decoding = false;
    inst->status = static_cast<int32_t>(Status::NotExist);
    if (inst->stream) video_audio::stopStream(inst->stream);
}

void play(Instance* inst) {
    if (!_getInstance(inst, "Fail to play video instance!") || deferUntilReady(inst, Status::Playing)) return;
    if (inst->status == static_cast<int32_t>(Status::Playing)) return;
    inst->lastTick = quv_time::getTicks();
    QUV_ASSERT(inst->status != static_cast<int32_t>(Status::NotExist));
    setStatus(inst, Status::Playing);
    inst->decoding = true;
    if (inst->stream) inst->audioStartPending = true;
}

void setPaused(Instance* inst, bool paused) {
    if (!_getInstance(inst, "Fail to pause video instance!")) return;
    const Status target = paused ? Status::Paused : Status::Playing;
    if (deferUntilReady(inst, target)) return;
    setStatus(inst, target);
    if (target == Status::Playing) {
        inst->lastTick = quv_time::getTicks();
        inst->decoding = true;
        if (inst->stream) video_audio::playStream(inst->stream);
    } else if (inst->stream) {
        video_audio::stopStream(inst->stream);
    }
}

void stop(Instance* inst) {
    if (!_getInstance(inst, "Fail to stop video instance!") || deferUntilReady(inst, Status::Stopped)) return;
    if (inst->status == static_cast<int32_t>(Status::Stopped)) return;
    inst->decoding = false;
    resetPlayback(inst);
    inst->audioStartPending = false;
    inst->videoClock = 0.0;
    inst->decodeEstimate = 0.0;
    inst->prevShown = 0.0;
    inst->readyTime = 0.0;
    inst->seekPending = false;
    inst->videoSeekTarget = -1.0;
    inst->audioSeekTarget = -1.0;
    // Each seek moves the one read position: the video stream goes last so that its first
    // picture is not skipped when the sound's first packet lies behind it in the file.
    if (inst->astream) av_seek_frame(inst->fmt, inst->audioIndex, 0, AVSEEK_FLAG_BACKWARD);
    av_seek_frame(inst->fmt, inst->videoIndex, 0, AVSEEK_FLAG_BACKWARD);
    if (inst->fmt->pb) inst->fmt->pb->eof_reached = 0;
    avcodec_flush_buffers(inst->vctx);
    if (inst->actx) avcodec_flush_buffers(inst->actx);
    // The stream's lock comes before the instance's audio lock (the feeder takes them in that
    // order), so the stream is stopped first and the buffer emptied afterwards.
    if (inst->stream) video_audio::stopStream(inst->stream);
    resetSound(inst, 0.0);
    inst->resetting = false;
    setStatus(inst, Status::Stopped);
}

void setPlaybackPos(Instance* inst, float seconds) {
    if (!_getInstance(inst, "Fail to set playback position of video instance!")) return;
    if (inst->status <= static_cast<int32_t>(Status::Opened)) return;
    const bool playing = inst->status == static_cast<int32_t>(Status::Playing);
    if (playing && inst->stream) video_audio::stopStream(inst->stream);
    inst->decoding = false;
    resetPlayback(inst);
    avcodec_flush_buffers(inst->vctx);
    if (inst->actx) avcodec_flush_buffers(inst->actx);
    const double pos = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(inst->duration));
    resetSound(inst, pos);
    inst->decodeEstimate = pos;
    inst->prevShown = pos;
    inst->videoClock = pos;
    inst->readyTime = pos;
    inst->seekTarget = pos;
    inst->videoSeekTarget = pos;
    inst->audioSeekTarget = inst->stream ? pos : -1.0;
    inst->lastTick = quv_time::getTicks();
    inst->seekPending = true;
    inst->resetting = false;
    if (playing) {
        inst->decoding = true;
        if (inst->stream) inst->audioStartPending = true;
    }
}

void update(float) {
    video_audio::setHeartbeat(video_audio::millisecondsSinceInit());
    std::vector<Instance*> list;
    {
        task::ScopedLock lock(G.lock);
        list = G.list;
    }
    for (Instance* inst : list) {
        const int32_t st = inst->status;
        if (st == static_cast<int32_t>(Status::Opened)) {
            setStatus(inst, Status::Ready);
            const int32_t cmd = inst->pending;
            inst->pending = kNoCommand;
            if (cmd == static_cast<int32_t>(Status::Playing))
                play(inst);
            else if (cmd == static_cast<int32_t>(Status::Paused))
                setPaused(inst, true);
            else if (cmd == static_cast<int32_t>(Status::Stopped))
                stop(inst);
        } else if (st == static_cast<int32_t>(Status::Playing)) {
            const double elapsed = msSince(inst->lastTick);
            inst->lastTick = quv_time::getTicks();
            if (inst->clockStarted && inst->videoSeekTarget.load() < 0.0)
                inst->videoClock += inst->rate * elapsed / 1000.0;
            inst->countdown -= elapsed;
            if (inst->countdown <= 0.0) {
                presentFrame(inst);
                if (inst->drained && (!inst->stream || inst->audioFinished)) {
                    if (inst->stream) video_audio::stopStream(inst->stream);
                    stop(inst);
                }
            }
        }
    }
    std::vector<Instance*> done;
    {
        task::ScopedLock lock(G.lock);
        if (!G.videoInPass) done.swap(G.releaseList);
    }
    for (Instance* inst : done) release(inst);
}

int32_t getStatus(Instance* inst) {
    task::ScopedLock lock(G.lock);
    if (std::find(G.list.begin(), G.list.end(), inst) == G.list.end()) return 0;
    return inst->status;
}

bool isPaused(Instance* inst) {
    Instance* i = _getInstance(inst, "Fail to get pause state of video instance!");
    return i && i->status == static_cast<int32_t>(Status::Paused);
}

Material* getMaterial(Instance* inst) {
    Instance* i = _getInstance(inst, "Fail to get video material!");
    return i ? i->material : nullptr;
}

void getFrameSize(Instance* inst, int32_t* width, int32_t* height) {
    Instance* i = _getInstance(inst, "Fail to get frame size from video instance!");
    *width = i ? i->width : 0;
    *height = i ? i->height : 0;
}

float getDuration(Instance* inst) {
    Instance* i = _getInstance(inst, "Fail to get duration of video instance!");
    return i ? i->duration : -1.0f;
}

float getFrameRate(Instance* inst) {
    Instance* i = _getInstance(inst, "Fail to get frame rate of video instance!");
    if (!i || i->status <= static_cast<int32_t>(Status::Opened)) return -1.0f;
    AVRational a = i->vstream->avg_frame_rate;
    if (a.num != 0 && a.den >= 1) return static_cast<float>(av_q2d(a));
    AVRational r = i->vstream->r_frame_rate;
    if (r.num != 0 && r.den >= 1) return static_cast<float>(av_q2d(r));
    QUV_LOG_WARNING("Frame rate for video is unavailable\n");
    return -1.0f;
}

float getPlaybackPos(Instance* inst) {
    Instance* i = _getInstance(inst, "Fail to get playback position of video instance!");
    if (!i) return -1.0f;
    return static_cast<float>(std::clamp(currentPosition(i), 0.0, static_cast<double>(i->duration)));
}

void setLooped(Instance* inst, bool looped) {
    if (Instance* i = _getInstance(inst, "Fail to set loop of video instance!")) i->looped = looped;
}

void setSoundVolume(Instance* inst, float volume) {
    Instance* i = _getInstance(inst, "Fail to set volume of video instance!");
    if (i && i->stream) video_audio::setStreamVolume(i->stream, volume);
}

void setPlaybackRate(Instance* inst, float rate) {
    Instance* i = _getInstance(inst, "Fail to set playback rate of video instance!");
    if (!i) return;
    i->rate = std::clamp(rate, 0.1f, 4.0f);
    if (i->stream) video_audio::changeFrequency(i->stream, static_cast<int32_t>(i->sampleRate * i->rate));
}

bool _getInfo(Instance* inst, Info* out) {
    Instance* i = _getInstance(inst, nullptr);
    if (!i) return false;
    out->packetByteLimit = i->packetLimit;
    out->playbackRate = i->rate;
    out->audioChannels = i->audioChannels;
    out->sampleRate = i->sampleRate;
    out->hasAudioStream = i->stream != nullptr;
    out->texWidth = i->texWidth;
    out->texHeight = i->texHeight;
    out->u1 = i->u1;
    out->v1 = i->v1;
    out->framesShown = i->framesShown;
    video_audio::StreamInfo sound;
    out->soundVolume = i->stream && video_audio::_getInfo(i->stream, &sound) ? sound.volume : 0.0f;
    return true;
}

}  // namespace video
