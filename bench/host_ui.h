#pragma once
// The host's UI entry points as the plugin reaches them: the movie root's operations in the
// slots of its table, the value operations at their places in the game's image. The benchmarks
// make their own values through them, so that nothing the simulation adds for tests (labels,
// test-held references) is timed.

#include <cstdint>

#include "game.h"

namespace bench {

class HostUi {
public:
    HostUi(sim::Game& game, GFxMovieView* movie);

    void CreateString(GFxValue* out, const char* text) const;
    void CreateObject(GFxValue* out) const;
    void CreateArray(GFxValue* out) const;
    void SetMember(GFxValue* target, const char* name, const GFxValue* value) const;
    void Append(GFxValue* array, const GFxValue* value) const;
    // Drops the reference a managed value holds.
    void Release(GFxValue* value) const;

private:
    void* root_;
    void* setProperty_;
    void* append_;
    void* release_;
};

}  // namespace bench
