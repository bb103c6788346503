#pragma once

#include <string>

// The entrance configuration: the two addresses of the entrance endpoint
// ("getDomains.php" in the folder "mbx_assist"). They are settings of the
// bundle ("config/ipconfig.json"); the program's --entrance option replaces
// them before the update scene reads them.
extern std::string g_EntranceIp;    // tried first
extern std::string g_EntranceHttp;  // tried when the first fails

// The service URLs of the entrance reply (the login, statistics and pay-order
// URLs live with their users). Empty until a reply arrives; each successful
// reply replaces them.
extern std::string g_UpdateUrl;  // base of the version service, ends with "/"
extern std::string gPayUrlPath;  // base of the pay service, ends with "/"
extern std::string g_Gonggao;    // the maintenance-notice script
// 0 hides the gift-code exchange entry of the main city; set by the app check.
extern int gExchange_btn;

namespace IPConfig {

inline constexpr const char* kDefaultEntrance = "http://127.0.0.1:8088/mbx_assist/getDomains.php";
// Relative to the bundle.
inline constexpr const char* kSettingsFile = "config/ipconfig.json";

// Reads the two entrance URLs from the settings file (found through
// FileUtils). A missing or broken file, or a setting that is not a non-empty
// text, keeps the built-in value with a log line. Returns whether both came
// from the file.
bool load(const std::string& file = kSettingsFile);
// Back to the built-in entrance URLs (tests).
void reset();

}  // namespace IPConfig
