// Feeds bytes as the chat link receives them: cut into frames, each decoded
// and its JSON parsed within the nesting bound; the lines of a "chat" or
// "chatInfos" frame are read as the chat client reads them, and the input
// itself as a line's content. Nothing may throw or crash, and every text a
// line gives must be valid UTF-8 without control characters, within its cap,
// and stay so through the key-chain replacement of system lines.
//
// The text lookup is stubbed: the key chains only need some text for a key.
#include <utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/cfg/StringRes.h"
#include "app/util/ChatText.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"
#include "platform/FrameCutter.h"
#include "platform/OrvNetData.h"
#include "platform/WireJson.h"

std::optional<std::string> StringRes::get(std::string_view key) {
    if (key == "ok") return std::string("OK");
    if (key == "bad") return std::string("\x01\xff");
    return std::nullopt;
}
std::string StringRes::text(std::string_view key) { return get(key).value_or(""); }
std::string StringRes::missing(std::string_view) { return {}; }
std::string TextTemplate::format(std::string_view tmpl, std::initializer_list<Arg>) { return std::string(tmpl); }

namespace {

using Json = nlohmann::json;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void plainText(const std::string& s, size_t cap) {
    check(s.size() <= cap);
    check(utf8::is_valid(s.begin(), s.end()));
    for (unsigned char c : s) check(c >= 0x20 && c != 0x7F);
}

void readLine(const Json& vo) {
    const ChatLine line = ChatText::readLine(vo);
    plainText(line.content, ChatText::kMaxContent);
    plainText(line.fromName, ChatText::kMaxName);
    plainText(line.toName, ChatText::kMaxName);
    plainText(line.guildName, ChatText::kMaxName);
    plainText(line.time, ChatText::kMaxName);
    check(line.vip >= 0 && line.vip <= ChatLine::kMaxVip);
    // What the window shows of a system line.
    plainText(ChatText::plain(StringTemp::specialReplace(line.content), ChatText::kMaxContent), ChatText::kMaxContent);
    check(line.toJson().is_object());
}

void readFrame(std::string_view body) {
    auto frame = platform::OrvNetDataReceive(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    if (!frame) return;
    Json data;
    if (platform::parseWireJson(frame->json, data) != platform::WireJson::Ok) return;
    if (frame->callback == "chat") {
        readLine(data);
    } else if (frame->callback == "chatInfos") {
        const Json& infos = data.is_object() && data.contains("infos") ? data["infos"] : Json();
        if (infos.is_array()) {
            for (const auto& vo : infos) readLine(vo);
        }
    } else {
        readLine(data);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readLine(Json{{"fromId", -200}, {"content", std::string(bytes)}, {"fromName", std::string(bytes)}});

    platform::FrameCutter cutter(1u << 20);
    cutter.append(bytes.data(), bytes.size());
    std::string body;
    for (int i = 0; i < 64 && cutter.next(body) == platform::FrameCutter::Status::Frame; ++i) readFrame(body);
    return 0;
}
