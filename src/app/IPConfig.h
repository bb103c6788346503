#pragma once

#include <string>

// The entrance configuration: the two addresses of the entrance endpoint
// ("getDomains.php" in the folder "mbx_assist"). The program's --entrance
// option replaces them before the update scene reads them.
extern std::string g_EntranceIp;    // tried first
extern std::string g_EntranceHttp;  // tried when the first fails
