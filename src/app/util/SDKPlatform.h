#pragma once

#include <functional>

// The channel-SDK facade. This build has no SDK bridge.
class SDKPlatform {
public:
    // Told whether the SDK initialised.
    using InitCallback = std::function<void(bool ok)>;

    // Initialises the channel SDK and calls back when it reports. Without a
    // bridge it calls back at once, with success.
    static void init(InitCallback callback);
};
