// Feeds arbitrary bytes to both body decoders. A body that decodes must encode
// back to the same bytes (the compression flag reads any non-zero byte as set),
// and its JSON text goes through the same tolerant parse the game socket uses.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/OrvNetData.h"

using namespace platform;

namespace {
void check(bool ok) {
    if (!ok) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto view = OrvNetDataReceiveView(data, size);
    auto copy = OrvNetDataReceive(data, size);
    check(bool(view) == bool(copy));
    if (view) check(view->json == copy->json && view->callback == copy->callback && view->msg == copy->msg);
    if (auto& r = copy) {
        if (size > 0) {
            std::string frame = encodeReplyFrame(r->code, r->callback, r->msg, r->json, r->compressed);
            check(frame.size() == size + 4);
            std::string body(reinterpret_cast<const char*>(data), size);
            // The flag sits after the code (4), the callback and the message (2 + n each).
            size_t flag = 4 + 2 + r->callback.size() + 2 + r->msg.size();
            body[flag] = body[flag] ? 1 : 0;
            check(std::memcmp(frame.data() + 4, body.data(), size) == 0);
        } else {
            check(r->callback.empty() && r->json.empty());
        }
        auto json = nlohmann::json::parse(r->json, nullptr, false);
        (void)json.is_discarded();
    }
    if (auto q = decodeRequestBody(data, size)) {
        std::string frame = OrvNetDataSend(q->action, q->method, q->json, q->callback, q->channel);
        check(frame.size() == size + 4 && std::memcmp(frame.data() + 4, data, size) == 0);
    }
    return 0;
}
