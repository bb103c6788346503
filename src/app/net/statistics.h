#pragma once

#include <string>

#include "engine/Types.h"

// The statistics service's URL (the entrance reply's "count").
extern std::string g_Statics;

// The two statistics posts of a run: the login record with the device fields
// (the first base load) and the exit record (the first exit with a player
// record). Each goes at most once per process, fire-and-forget: no reply is
// read, nothing retried.
namespace statistics {

// Takes the URL from g_Statics (after the entrance reply).
void load();
void sendLogin();
void sendExit();
// The records as they would be posted (tests).
engine::Json loginRecord();
engine::Json exitRecord();
bool issendlogin();
bool issendexit();
// Forgets the flags (tests; a new process).
void reset();

}  // namespace statistics
