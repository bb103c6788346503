/*
 * Reads JSON tables from the bundle's data folder on first use and keeps them for the rest of the
 * process under one lock, so returned pointers and references stay valid.
 */
#include <cstdio>
#include <map>
#include <mutex>

#include "Impl.h"
#include "engine/JsonFile.h"

namespace devserver {

const Json* bundleTable(const std::string& file) {
    static std::map<std::string, std::shared_ptr<const Json>> kept;
    static std::mutex mu;
    std::lock_guard lk(mu);
    auto it = kept.find(file);
    if (it == kept.end()) {
        auto read = engine::JsonFile::read(std::string(TANK_DEVSERVER_BUNDLE) + "/src/app/data/" + file);
        if (!read) std::fprintf(stderr, "[devserver] no table %s in the bundle\n", file.c_str());
        // A failed read is kept too, so the file is not tried again.
        it = kept.emplace(file, read.json).first;
    }
    return it->second.get();
}

const Json& cachedBundleTable(const std::string& file) {
    static const Json none = Json::object();
    const Json* table = bundleTable(file);
    return table ? *table : none;
}

}  // namespace devserver
