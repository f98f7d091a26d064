#pragma once
// A game function that throws where the plugin calls it. The game's own functions do not throw
// C++ exceptions, but memory can run out anywhere in the plugin's code between them; a throw from
// the game's side is the one fault that reaches every entry the game calls, so that a test can
// show each entry catches everything before it returns to the game.
//
// The functions that give back are never armed: the UI value release, the heap's and the host
// array's frees, and the destroy operations a last count runs. They take nothing, so they have
// nothing to run short of, and the game calls them from its own destructors and unwinding paths,
// where a throw would end the game before any plugin saw it. The plugin's guards call them from
// destructors, which must not throw; a simulation that threw there would only stop the process.

#include <cstddef>
#include <exception>
#include <string>

namespace sim {

// What the armed game function throws: no type the plugin could expect by name.
struct GameFunctionThrew : std::exception {
    const char* what() const noexcept override { return "a game function threw"; }
};

// The call of the game function named `function` after the next `callsBefore` ones throws
// GameFunctionThrew; the calls before it run as usual. "" disarms. A function that gives back
// stops the simulation: the game's never throw.
void ThrowFromNextCall(std::string function, std::size_t callsBefore = 0);
// Whether the armed call was made (and threw) since ThrowFromNextCall.
bool ThrownCallMade();

// Called on entry by the simulated game's functions that may fail, with their name.
void EnterGameFunction(const char* function);

}  // namespace sim
