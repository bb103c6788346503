#pragma once

// Fills the client core's screen hooks with the game's screens (dialogs,
// toasts, the wait layer, the guide, the main city, the role view) and
// registers the screens' warm-ups with the start-up preload. The program runs
// it once at start-up; tests of screens run it in their fixture. Running it
// again replaces what it registered before.
void registerScreenHooks();
