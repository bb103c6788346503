// Speed of the message codec and the frame cutter. Every benchmark also
// reports "x_memcpy": its time per operation divided by the time of a memcpy of
// the same number of bytes, measured in the same run on the same machine
// ("memcpy_ns"). Goal: the 64 KB copying decode (BM_DecodeReply/65536 and
// BM_DecodeReplyUnluckyHeap/65536) at most 2.
//
// The copying paths place their buffers apart from the source modulo 4 KiB
// (see memcpyNs for why): the "UnluckyHeap" runs give the codec a source that
// sits just before the block the allocator is about to hand out, so that a
// buffer taken as it comes would alias; their ratio must stay that of the
// plain runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FrameCutter.h"
#include "platform/OrvNetData.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Nanoseconds of one memcpy of `bytes` (the best of several rounds). Source and
// destination sit half a page apart within one block: on some processors
// (AMD with fast "rep movsb" under glibc 2.36) a copy whose destination lies
// just past its source modulo 4096 runs many times slower, and consecutive
// heap blocks often sit that way.
double memcpyNs(size_t bytes) {
    const size_t span = (bytes + 4095) / 4096 * 4096;
    std::vector<char> block(2 * span + 4096, 'x');
    char* src = block.data();
    char* dst = block.data() + span + 2048;
    const int reps = int(std::max<size_t>(1, (256u << 20) / std::max<size_t>(bytes, 1)));
    double best = 1e300;
    for (int round = 0; round < 5; ++round) {
        auto t0 = SteadyClock::now();
        for (int i = 0; i < reps; ++i) {
            std::memcpy(dst, src, bytes);
            benchmark::DoNotOptimize(dst);
            benchmark::ClobberMemory();
        }
        double ns = std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count() / reps;
        best = std::min(best, ns);
    }
    return best;
}

// Runs `op` in the benchmark loop and sets the byte rate and the memcpy ratio.
template <typename Op>
void measure(benchmark::State& state, size_t bytes, Op&& op) {
    const double copyNs = memcpyNs(bytes);
    auto t0 = SteadyClock::now();
    for (auto _ : state) op();
    double opNs = std::chrono::duration<double, std::nano>(SteadyClock::now() - t0).count() /
                  double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["x_memcpy"] = opNs / copyNs;
    state.counters["memcpy_ns"] = copyNs;
}

std::string jsonOf(size_t frameBytes) {
    // Makes the whole frame about frameBytes long.
    return std::string(frameBytes > 64 ? frameBytes - 64 : 1, 'j');
}

void BM_EncodeRequest(benchmark::State& state) {
    const std::string json = jsonOf(size_t(state.range(0)));
    const size_t bytes =
        platform::OrvNetDataSend("BuildAction", "buildlvUpTimeOver", json, "buildlvUpTimeOver12", 204).size();
    measure(state, bytes, [&] {
        std::string f = platform::OrvNetDataSend("BuildAction", "buildlvUpTimeOver", json, "buildlvUpTimeOver12", 204);
        benchmark::DoNotOptimize(f.data());
    });
}

void BM_EncodeReply(benchmark::State& state) {
    const std::string json = jsonOf(size_t(state.range(0)));
    const size_t bytes = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", json).size();
    measure(state, bytes, [&] {
        std::string f = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", json);
        benchmark::DoNotOptimize(f.data());
    });
}

void BM_DecodeReply(benchmark::State& state) {
    const std::string frame = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", jsonOf(size_t(state.range(0))));
    const auto* body = reinterpret_cast<const uint8_t*>(frame.data() + 4);
    const size_t n = frame.size() - 4;
    measure(state, n, [&] {
        auto r = platform::OrvNetDataReceive(body, n);
        benchmark::DoNotOptimize(r->json.data());
    });
}

void BM_DecodeReplyView(benchmark::State& state) {
    const std::string frame = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", jsonOf(size_t(state.range(0))));
    const auto* body = reinterpret_cast<const uint8_t*>(frame.data() + 4);
    const size_t n = frame.size() - 4;
    measure(state, n, [&] {
        auto r = platform::OrvNetDataReceiveView(body, n);
        benchmark::DoNotOptimize(r->json.data());
    });
}

void BM_DecodeRequest(benchmark::State& state) {
    const std::string frame =
        platform::OrvNetDataSend("BuildAction", "buildlvUpTimeOver", jsonOf(size_t(state.range(0))), "b12", 204);
    const auto* body = reinterpret_cast<const uint8_t*>(frame.data() + 4);
    const size_t n = frame.size() - 4;
    measure(state, n, [&] {
        auto r = platform::decodeRequestBody(body, n);
        benchmark::DoNotOptimize(r->json.data());
    });
}

// A buffer holding `bytes` at an address just before (modulo 4 KiB) the block
// the allocator hands out next for `allocation` bytes: a copy of them into
// that block would have its destination 64 bytes past its source.
struct UnluckySource {
    std::vector<char> storage;
    char* at = nullptr;
    UnluckySource(std::string_view bytes, size_t srcOffset, size_t allocation) {
        std::string probe;
        probe.reserve(allocation);
        const auto next = reinterpret_cast<uintptr_t>(probe.data());
        storage.resize(bytes.size() + 3 * 4096);
        const auto base = reinterpret_cast<uintptr_t>(storage.data()) + 4096;
        // (next - (start + srcOffset)) mod 4096 == 64
        const uintptr_t want = (next - 64 - srcOffset) & 4095;
        at = reinterpret_cast<char*>(base + ((want - base) & 4095));
        std::memcpy(at, bytes.data(), bytes.size());
    }
};

void BM_DecodeReplyUnluckyHeap(benchmark::State& state) {
    const std::string json = jsonOf(size_t(state.range(0)));
    const std::string frame = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", json);
    const size_t n = frame.size() - 4;
    // The JSON text is the last field of the body.
    UnluckySource src(std::string_view(frame).substr(4), n - json.size(), json.size());
    const auto* body = reinterpret_cast<const uint8_t*>(src.at);
    measure(state, n, [&] {
        auto r = platform::OrvNetDataReceive(body, n);
        benchmark::DoNotOptimize(r->json.data());
    });
}

void BM_EncodeReplyUnluckyHeap(benchmark::State& state) {
    const std::string json = jsonOf(size_t(state.range(0)));
    const size_t bytes = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", json).size();
    // The encoder copies the text to the end of a frame-sized block.
    UnluckySource src(json, json.size() - bytes, bytes);
    const std::string_view text(src.at, json.size());
    measure(state, bytes, [&] {
        std::string f = platform::encodeReplyFrame(1, "buildlvUpTimeOver12", "", text);
        benchmark::DoNotOptimize(f.data());
    });
}

// 64 MB of small reply frames, appended in 64 KB reads as the socket does and
// cut without copying the bodies.
void BM_FrameCutter64MB(benchmark::State& state) {
    const size_t frameBytes = size_t(state.range(0));
    const std::string one = platform::encodeReplyFrame(1, "heart5", "", jsonOf(frameBytes));
    std::string stream;
    stream.reserve((64u << 20) + one.size());
    while (stream.size() < (64u << 20)) stream += one;
    const size_t expected = stream.size() / one.size();
    constexpr size_t kRead = 64 * 1024;
    measure(state, stream.size(), [&] {
        platform::FrameCutter cutter(platform::kMaxFrameBody);
        size_t frames = 0;
        std::string_view body;
        for (size_t pos = 0; pos < stream.size(); pos += kRead) {
            cutter.append(stream.data() + pos, std::min(kRead, stream.size() - pos));
            while (cutter.nextView(body) == platform::FrameCutter::Status::Frame) {
                benchmark::DoNotOptimize(body.data());
                ++frames;
            }
        }
        if (frames != expected) std::abort();
    });
    state.counters["frames"] = double(expected);
}

}  // namespace

BENCHMARK(BM_EncodeRequest)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_EncodeReply)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_DecodeReply)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_DecodeReplyView)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_DecodeReplyUnluckyHeap)->Arg(64 * 1024);
BENCHMARK(BM_EncodeReplyUnluckyHeap)->Arg(64 * 1024);
BENCHMARK(BM_DecodeRequest)->Arg(1024)->Arg(64 * 1024);
BENCHMARK(BM_FrameCutter64MB)->Arg(100)->Unit(benchmark::kMillisecond);
