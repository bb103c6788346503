/*
 * Loads JSON objects from files and shares the parsed result between callers. find() resolves a
 * name to a path, and read() parses again only when the file's bytes differ from those kept for
 * that path. Failures come back as a Problem with a null object.
 */
#include "engine/JsonFile.h"

#include <map>
#include <mutex>

#include "engine/FileUtils.h"

namespace engine::JsonFile {

namespace {

struct Kept {
    std::string text;  // the bytes the object was parsed from
    Object object;
};

std::mutex gMu;
std::map<std::string, Kept, std::less<>> gKept;

}  // namespace

Object parse(std::string_view text) {
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return {nullptr, Problem::unparsable};
    if (!doc.is_object()) return {nullptr, Problem::notObject};
    return {std::make_shared<const Json>(std::move(doc)), Problem::none};
}

Object read(const std::string& path) {
    auto text = FileUtils::readFile(path);
    std::lock_guard lk(gMu);
    if (!text) {
        gKept.erase(path);
        return {nullptr, Problem::missing};
    }
    auto it = gKept.find(path);
    // The file is still read on each call; just the parsing is saved. Text that failed to parse is
    // kept too, with its Problem.
    if (it != gKept.end() && it->second.text == *text) return it->second.object;
    Object object = parse(*text);
    gKept.insert_or_assign(path, Kept{std::move(*text), object});
    return object;
}

Object find(std::string_view name) {
    auto full = FileUtils::getInstance().fullPathForFilename(name);
    if (!full) return {nullptr, Problem::missing};
    return read(*full);
}

}  // namespace engine::JsonFile
