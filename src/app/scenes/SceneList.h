#pragma once

class AppBase;

// Registers every scene the client enters by name ("UpdateScene",
// "LoginScene", "WorldScene") with the application object.
void registerAppScenes(AppBase& app);
