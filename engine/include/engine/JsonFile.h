#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Types.h"

// Reading files that hold one JSON object (data tables, settings). A file is
// parsed once and the object kept while the file's bytes stay the same, so
// every reader of a file in the process (the client's tables and the local
// test server's) shares one parse, and a rewritten file is parsed again. Safe
// from several threads. Nothing throws; the caller words its own log line
// from the problem.
namespace engine::JsonFile {

enum class Problem { none, missing, unparsable, notObject };

struct Object {
    std::shared_ptr<const Json> json;  // set when there is no problem
    Problem problem = Problem::missing;

    explicit operator bool() const { return json != nullptr; }
};

// The object in the file at a real path.
Object read(const std::string& path);
// The object in the file found for a relative name through the search paths.
Object find(std::string_view name);
// The object in a text, not kept.
Object parse(std::string_view text);

}  // namespace engine::JsonFile
