#pragma once
// A game function that throws where the plugin calls it. The game's own functions do not throw
// C++ exceptions, but memory can run out anywhere in the plugin's code between them; a throw from
// the game's side is the one fault that reaches every entry the game calls, so that a test can
// show each entry catches everything before it returns to the game.

#include <cstddef>
#include <exception>
#include <string>

namespace sim {

// What the armed game function throws: no type the plugin could expect by name.
struct GameFunctionThrew : std::exception {
    const char* what() const noexcept override { return "a game function threw"; }
};

// The call of the game function named `function` after the next `callsBefore` ones throws
// GameFunctionThrew; the calls before it run as usual.
void ThrowFromNextCall(std::string function, std::size_t callsBefore = 0);
// Whether the armed call was made (and threw) since ThrowFromNextCall.
bool ThrownCallMade();

// Called by the simulated game's functions on entry, with their name.
void EnterGameFunction(const char* function);

}  // namespace sim
