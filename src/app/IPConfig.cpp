#include "app/IPConfig.h"

std::string g_EntranceIp = "http://127.0.0.1:8088/mbx_assist/getDomains.php";
std::string g_EntranceHttp = "http://127.0.0.1:8088/mbx_assist/getDomains.php";
