// Frames whose JSON nests as deep as the input says (up to millions of
// levels), framed as a push, decoded and parsed the way the game socket does:
// nesting past the bound is refused, anything within it parses whole, nothing
// overflows the stack. The input bytes are also parsed as JSON text as they are.
//
// Each input byte is an operation: its low two bits say open arrays, open
// objects, put a value, or close levels; the next four bits say how many
// (1, 2, 4, ... 32768) arrays, objects or closes.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/OrvNetData.h"
#include "platform/WireJson.h"

using namespace platform;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr size_t kMaxText = 2u << 20;

// Writes well-formed JSON text and remembers how deep it went.
class Nesting {
public:
    bool done() const { return finished_ || text_.size() > kMaxText; }
    void open(char kind) {
        beforeValue();
        text_ += kind;
        stack_.push_back({kind, 0});
        deepest_ = std::max(deepest_, stack_.size());
    }
    void value() {
        beforeValue();
        text_ += '1';
        if (stack_.empty()) finished_ = true;
    }
    void close() {
        if (stack_.empty()) return;
        text_ += stack_.back().kind == '[' ? ']' : '}';
        stack_.pop_back();
        if (stack_.empty()) finished_ = true;
    }
    std::string finish() {
        if (text_.empty()) value();
        while (!stack_.empty()) close();
        return std::move(text_);
    }
    size_t deepest() const { return deepest_; }

private:
    struct Level {
        char kind;
        size_t members;
    };
    void beforeValue() {
        if (stack_.empty()) return;
        Level& l = stack_.back();
        if (l.members > 0) text_ += ',';
        // Keys unique within their object, so the tree keeps every member.
        if (l.kind == '{') text_ += "\"k" + std::to_string(l.members) + "\":";
        ++l.members;
    }
    std::string text_;
    std::vector<Level> stack_;
    size_t deepest_ = 0;
    bool finished_ = false;
};

// Depth of a tree without recursion.
size_t depthOf(const nlohmann::json& root) {
    size_t deepest = 0;
    std::vector<std::pair<const nlohmann::json*, size_t>> todo{{&root, 0}};
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        for (const auto& child : *j) todo.push_back({&child, d + 1});
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        nlohmann::json raw;
        const WireJson verdict = parseWireJson(std::string_view(reinterpret_cast<const char*>(data), size), raw);
        if (verdict == WireJson::Ok) check(depthOf(raw) <= size_t(kMaxJsonDepth));
    }

    Nesting gen;
    for (size_t i = 0; i < size && !gen.done(); ++i) {
        const int op = data[i] & 3;
        const size_t count = size_t(1) << ((data[i] >> 2) & 15);
        for (size_t n = 0; n < count && !gen.done(); ++n) {
            if (op == 0) gen.open('[');
            if (op == 1) gen.open('{');
            if (op == 2) gen.value();
            if (op == 3) gen.close();
        }
    }
    const size_t deepest = gen.deepest();
    const std::string text = gen.finish();
    const std::string frame = encodeReplyFrame(1, "notifyDeep", "", text);
    check(!frame.empty());
    auto body = OrvNetDataReceiveView(reinterpret_cast<const uint8_t*>(frame.data()) + kFrameHeaderSize,
                                      frame.size() - kFrameHeaderSize);
    check(body && body->json == text);
    nlohmann::json tree;
    const WireJson verdict = parseWireJson(body->json, tree);
    if (deepest > size_t(kMaxJsonDepth)) {
        check(verdict == WireJson::TooDeep && tree.is_null());
    } else {
        check(verdict == WireJson::Ok && depthOf(tree) == deepest);
        // Within the bound the recursive readers are safe.
        nlohmann::json copy = tree;
        check(copy == tree);
    }
    return 0;
}
