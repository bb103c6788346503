#include "app/views/activity/New_Server_Honor.h"

// The whole behaviour lives in NewServerRanking (New_Server_Chapter.cpp).
