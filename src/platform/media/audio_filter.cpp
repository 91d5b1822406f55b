/*
 * Wraps a libavfilter graph that open() builds from a sample frame's format and push() then feeds
 * and drains in one call. The graph owns both end filters, so close() frees the graph and only
 * clears their pointers; src_ doubles as the open flag. open() closes first, so one instance can
 * be rebuilt for another format or tempo.
 */
#include "audio_filter.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
}

#include <cstdio>
#include <string>

namespace zelmor::media {

namespace {

std::string layoutText(const AVChannelLayout& layout) {
    char text[128] = {};
    if (av_channel_layout_describe(&layout, text, sizeof text) < 0) return {};
    return text;
}

}  // namespace

AudioFilter::AudioFilter() : filtered_(makeFrame()) {}

AudioFilter::~AudioFilter() { close(); }

void AudioFilter::close() {
    avfilter_graph_free(&graph_);
    src_ = sink_ = nullptr;
}

bool AudioFilter::open(const AVFrame& like, const AudioFormat& out, double tempo) {
    close();
    graph_ = avfilter_graph_alloc();
    if (!graph_) return false;
    graph_->nb_threads = 1;
    AVChannelLayout inLayout{};
    if (av_channel_layout_copy(&inLayout, &like.ch_layout) < 0) return false;
    // A stream may give only a channel count; the source's arguments need a real layout, so the
    // default for that count is taken, such as stereo for 2.
    if (inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, inLayout.nb_channels);
    const std::string inText = layoutText(inLayout);
    av_channel_layout_uninit(&inLayout);
    const char* sampleFormat = av_get_sample_fmt_name(static_cast<AVSampleFormat>(like.format));
    if (inText.empty() || !sampleFormat || like.sample_rate <= 0) return close(), false;
    // The time base is one sample, so the pts of pushed frames must count samples at the input
    // rate.
    const std::string srcArgs = "time_base=1/" + std::to_string(like.sample_rate) +
                                ":sample_rate=" + std::to_string(like.sample_rate) +
                                ":sample_fmt=" + sampleFormat + ":channel_layout=" + inText;
    if (avfilter_graph_create_filter(&src_, avfilter_get_by_name("abuffer"), "in", srcArgs.c_str(),
                                     nullptr, graph_) < 0 ||
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("abuffersink"), "out", nullptr,
                                     nullptr, graph_) < 0)
        return close(), false;

    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, out.channels);
    const std::string outText = layoutText(outLayout);
    av_channel_layout_uninit(&outLayout);
    char tempoText[32];
    std::snprintf(tempoText, sizeof tempoText, "%.6f", tempo);
    std::string chain;
    if (tempo != 1.0) chain += std::string("atempo=") + tempoText + ",";
    chain += "aresample=" + std::to_string(out.sampleRate) +
             ",aformat=sample_fmts=" + (out.floatSamples ? "flt" : "s16") +
             ":channel_layouts=" + outText + ":sample_rates=" + std::to_string(out.sampleRate);

    // The names are seen from outside the chain: outputs is the source's open end, which feeds the
    // chain, and inputs is the sink's, which takes its result.
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    bool ok = outputs && inputs;
    if (ok) {
        outputs->name = av_strdup("in");
        outputs->filter_ctx = src_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        ok = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr) >= 0 &&
             avfilter_graph_config(graph_, nullptr) >= 0;
    }
    // The parser leaves in these lists whatever is still unlinked, so they are freed on success
    // and failure alike.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (!ok) return close(), false;
    bytesPerFrame_ = out.bytesPerFrame();
    return true;
}

bool AudioFilter::push(const AVFrame* frame, QByteArray* out) {
    if (!src_) return false;
    // The source keeps its own reference; the caller's frame stays untouched.
    if (av_buffersrc_write_frame(src_, frame) < 0) return false;
    // One input frame may yield no output frame or several; the loop stops when the sink needs
    // more input or has ended, and neither counts as a failure.
    while (av_buffersink_get_frame(sink_, filtered_.get()) >= 0) {
        // Both output formats are interleaved, so plane 0 holds every channel: 1024 frames of
        // 16-bit stereo append 4096 bytes.
        out->append(reinterpret_cast<const char*>(filtered_->data[0]),
                    static_cast<qsizetype>(filtered_->nb_samples) * bytesPerFrame_);
        av_frame_unref(filtered_.get());
    }
    return true;
}

}  // namespace zelmor::media
