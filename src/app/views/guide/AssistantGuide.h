#pragma once

// The assistant: the topic menu of short walkthroughs on the city.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class AssistantGuide {
public:
    // Opens the assistant's topic menu on the city scene.
    static void start();
};
