// The plugin's costs on the UI thread, measured in the simulated game: both native functions,
// each section builder alone, the translation loader, and the UI floor of the heaviest answer;
// then the figures read from one run. See docs/performance.md.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_game.h"
#include "callgrind_reading.h"
#include "heavy_world.h"
#include "host_ui.h"
#include "instruction_figures.h"
#include "quiet_output.h"
#include "ui/ui_values.h"
#include "ui_floor.h"
#include "world/scenario.h"

namespace {

using bench::BenchGame;
using bench::PlayerSize;

// Started by the first call and kept until the process exits. Listing the profiled cases never
// calls this, so it loads no plugin. The destructor runs at exit, `std::exit` included, and then
// restores the working folder and deletes the temporary one.
BenchGame& Game() {
    static BenchGame game;
    return game;
}

// The world in the game now, by the scenario that built it: benchmarks on the same world in a
// row build it once.
std::string g_worldKey;

// `scenario` is a function rather than a string so that its text is built only when the world
// really changes. The key is stored after `LoadWorld`, which ends the process on a mistake, so it
// names a world that did load. Every change of world has to come through here: loading one
// elsewhere would leave `g_worldKey` naming the old one, and the next case with that key would run
// in the wrong world.
void UseScenario(const std::string& key, const std::function<std::string()>& scenario) {
    if (g_worldKey != key) {
        Game().LoadWorld(scenario());
        g_worldKey = key;
    }
}

void UseDefaultWorld() {
    UseScenario("default", [] { return std::string(sim::DefaultScenarioJson()); });
}

// Two sizes that give different scenarios must give different keys, so a new field of `PlayerSize`
// that shapes the scenario belongs in this text too. The word "player" keeps these keys apart from
// "default". The buffer holds the longest key: 7 characters for "player ", seven numbers of at
// most 20 digits, 6 spaces and the terminator make 154 of the 160.
std::string KeyOf(const PlayerSize& size) {
    char key[160];
    std::snprintf(key, sizeof key, "player %zu %zu %zu %zu %zu %zu %zu", size.perks, size.factions,
                  size.effects, size.actorValues, size.occupiedSlots, size.inventoryEntries,
                  size.files);
    return key;
}

void UsePlayer(const PlayerSize& size) {
    // Capturing `size` by reference is enough here, because `UseScenario` calls the function
    // before it returns, if at all, and does not keep it.
    UseScenario(KeyOf(size), [&] { return bench::PlayerScenario(size); });
}

// Every line of an answer at any depth: each value with a text.
std::size_t CountLines(const sim::UiTree& tree) {
    // A value counts as one line when it has a "text" member, and its children are counted as
    // well. A header with a text and a list of two entries that each have a text gives 1 + 1 + 1 =
    // 3. The text value itself is visited among the members below, but adds nothing unless it has
    // a "text" member of its own.
    std::size_t lines = tree.Member("text") != nullptr ? 1 : 0;
    for (const sim::UiTree& element : tree.elements) {
        lines += CountLines(element);
    }
    for (const sim::UiMember& member : tree.members) {
        lines += CountLines(member.value);
    }
    return lines;
}

// Allocations of one run of `work`, after one run to warm up (first-use allocations are not
// per-call costs).
void CountAllocations(benchmark::State& state, const std::function<void()>& work) {
    work();
    // Nothing but `work` may stand between start and stop, or its allocations would be charged to
    // the case. The counters are set after the stop for the same reason.
    testing_support::StartCountingAllocations();
    work();
    const testing_support::AllocationCount count = testing_support::StopCountingAllocations();
    state.counters["plugin_allocs"] = static_cast<double>(count.plugin);
    state.counters["all_allocs"] = static_cast<double>(count.all);
}

void SetLines(benchmark::State& state, std::size_t lines) {
    state.counters["lines"] = static_cast<double>(lines);
}

// One case: what it needs in the game first, the work timed, and the lines one run gives (none
// for the translation loader).
struct Case {
    std::string name;
    // Brings the game to the world the case needs. It has to run before `work` and before `lines`,
    // since both use whatever world is loaded.
    std::function<void()> prepare;
    std::function<void()> work;
    // May be empty, so it is tested before each call.
    std::function<std::size_t()> lines;
};

void RunCase(benchmark::State& state, const Case& benchmarkCase) {
    // The library can call this function several times for one case while it settles on an
    // iteration count. Everything before the loop is then repeated but not timed, and
    // `UseScenario` makes the repeated preparation cheap. Counting the lines comes early because
    // it also checks the world for the section cases and the heavy call, and stops the process
    // before a wrong one is measured.
    benchmarkCase.prepare();
    if (benchmarkCase.lines) {
        SetLines(state, benchmarkCase.lines());
    }
    // The counting pass walks the stack at allocations, so it has to be over before the timed loop
    // starts.
    CountAllocations(state, benchmarkCase.work);
    for (auto _ : state) {
        benchmarkCase.work();
    }
}

Case NativeCallCase(std::string name, std::function<void()> prepare, const char* function) {
    // The closures keep the pointer `function`, not a copy of the text, so it must outlive the
    // list of cases. The callers pass string literals, which do.
    return {std::move(name), std::move(prepare), [function] { Game().Call(function); },
            [function] {
                // "GetBaseData" answers one object, whose members are its lines.
                const sim::UiTree answer = Game().CallAndRead(function);
                return answer.kind == sim::UiKind::Object ? answer.members.size()
                                                          : CountLines(answer);
            }};
}

// The heavy answer, read once per world, which the UI floor builds again.
const sim::UiTree& HeavyAnswer() {
    static std::string key;
    static sim::UiTree answer;
    // The cached tree belongs to the world named by `key` and is read again when that changes.
    // Both keys are empty until a world is loaded, so a case has to be prepared before this is
    // called, or it gets the empty tree. The floor's line count and its warm-up run fill the
    // cache, which keeps the reading out of the timed loop.
    if (key != g_worldKey) {
        answer = Game().CallAndRead("GetExtraData");
        key = g_worldKey;
    }
    return answer;
}

const bench::HostUi& Ui() {
    static const bench::HostUi ui(Game().Game(), Game().Movie());
    return ui;
}

// A section builder alone on a header of its own, as "GetExtraData" hands it one.
enum class Section { Position, Places, Perks, Factions, ActiveEffects, ActorValues, Equipment };

// Runs the builder; gives the count it reports (0 for the two that report none).
std::int32_t RunBuilder(GFxValue* header, Section section) {
    BenchGame& game = Game();
    const bench::PluginParts& parts = game.Parts();
    // Stays 0 for the position and the places, whose builders take no count argument.
    // `ExpectedCount` answers -1 for those two, so this 0 is not compared with anything.
    std::int32_t count = 0;
    switch (section) {
        case Section::Position:
            parts.position(header, game.Movie(), game.Selected());
            break;
        case Section::Places:
            parts.places(header, game.Movie(), game.Selected());
            break;
        case Section::Perks:
            parts.perks(header, game.Movie(), game.Selected(), &count);
            break;
        case Section::Factions:
            parts.factions(header, game.Movie(), game.Selected(), &count);
            break;
        case Section::ActiveEffects:
            parts.activeEffects(header, game.Movie(), game.Selected(), &count);
            break;
        case Section::ActorValues:
            parts.actorValues(header, game.Movie(), game.Selected(), &count);
            break;
        case Section::Equipment:
            parts.equipment(header, game.Movie(), game.Selected(), &count);
            break;
    }
    return count;
}

// The place sections append their headers to a list; the others fill the header they get.
void BuildSection(Section section) {
    // Making and releasing the header are part of the timed work, and each run gets a fresh one,
    // so entries do not pile up from one run to the next. The builder's count is ignored here;
    // `SectionLines` has checked it before the timing.
    GFxValue header = sim::UiUndefined();
    if (section == Section::Places) {
        Ui().CreateArray(&header);
    } else {
        Ui().CreateObject(&header);
    }
    RunBuilder(&header, section);
    Ui().Release(&header);
}

// Exit code 3 sets a world of the wrong size apart from bad options or a game that did not start,
// which give 2, and from a figure grown beyond the margin, which gives 1.
[[noreturn]] void FixtureBroken(const std::string& what) {
    std::fprintf(stderr, "zephyrlens-benchmarks: the world is not what the case needs: %s\n",
                 what.c_str());
    std::exit(3);
}

// The lines one build of the section gives, read through a header the benchmark holds. A case
// whose world does not give the entries it is sized for would time something else: it stops.
std::size_t SectionLines(Section section, std::int32_t expectedCount) {
    sim::UiRuntime& runtime = Game().Game().Ui();
    GFxValue header = section == Section::Places ? runtime.NewArray(Game().Movie())
                                                 : runtime.NewObject(Game().Movie());
    // The header has to be of the same kind as in `BuildSection`, an array for the places and an
    // object for the rest. It is read before it is released, and the check comes last so that the
    // header is given back first.
    const std::int32_t count = RunBuilder(&header, section);
    const std::size_t lines = CountLines(runtime.Read(header));
    runtime.Release(&header);
    // A negative expectation means that the section reports no count, so there is nothing to
    // compare.
    if (expectedCount >= 0 && count != expectedCount) {
        FixtureBroken("the builder counted " + std::to_string(count) + " entries, not " +
                      std::to_string(expectedCount));
    }
    return lines;
}

// The entries the section lists for a player of `size`; -1 where it counts none.
std::int32_t ExpectedCount(Section section, const PlayerSize& size) {
    switch (section) {
        case Section::Perks:
            return static_cast<std::int32_t>(size.perks);
        case Section::Factions:
            return static_cast<std::int32_t>(size.factions);
        case Section::ActiveEffects:
            return static_cast<std::int32_t>(size.effects);
        case Section::ActorValues:
            // Every stored actor value: each has a name of its own.
            return static_cast<std::int32_t>(size.actorValues);
        case Section::Equipment:
            // The builder counts worn items, not what the inventory holds. The growth case that
            // goes from 5000 to 10000 inventory entries therefore expects the same count both
            // times, while the one for occupied slots expects 15 and then 30.
            return static_cast<std::int32_t>(size.occupiedSlots);
        default:
            return -1;
    }
}

Case SectionCase(std::string name, Section section, PlayerSize size) {
    // `size` and `section` are captured by value because the case outlives the caller's variables:
    // `MakeCases` reuses its loop's `size` for one case only and then drops it.
    return {std::move(name), [size] { UsePlayer(size); }, [section] { BuildSection(section); },
            [section, size] { return SectionLines(section, ExpectedCount(section, size)); }};
}

// The dimensions whose doubling the growth figures show, each with the builder it loads.
struct Dimension {
    const char* name;
    Section section;
    // A pointer to the field of `PlayerSize` that this dimension varies, so that one loop can
    // build the cases for every row of the table.
    std::size_t PlayerSize::*member;
    std::size_t base;
};

// Each row gives two cases, at `base` and at twice that, with the other fields left at their
// defaults. Two rows load the equipment builder, once through the size of the inventory and once
// through the number of slots in use. The slots start at 15, so their doubled case has the 30 of
// the heavy player.
const Dimension kDimensions[] = {
    {"perks", Section::Perks, &PlayerSize::perks, 300},
    {"factions", Section::Factions, &PlayerSize::factions, 80},
    {"active_effects", Section::ActiveEffects, &PlayerSize::effects, 150},
    {"actor_values", Section::ActorValues, &PlayerSize::actorValues, 500},
    {"inventory_entries", Section::Equipment, &PlayerSize::inventoryEntries, 5000},
    {"occupied_slots", Section::Equipment, &PlayerSize::occupiedSlots, 15},
};

// The name is also the key by which the summaries find a case's figures, so the cases and the
// lookups must both get it from here. The perks row gives "Growth/perks/300" for factor 1 and
// "Growth/perks/600" for factor 2. A summary skips a pair it cannot find without a message, so a
// name spelled differently in one place would just make its row vanish.
std::string GrowthName(const Dimension& dimension, std::size_t factor) {
    return std::string("Growth/") + dimension.name + "/" + std::to_string(dimension.base * factor);
}

// The heavy answer's lines, after checking that its counted headers count what the player was
// built with.
std::size_t HeavyAnswerLines(const PlayerSize& size) {
    const sim::UiTree answer = Game().CallAndRead("GetExtraData");
    // These texts must match the plugin's headers character for character, such as "perks(300) >"
    // for 300 perks. A change of a header's wording in the plugin has to be made here too, or the
    // benchmark stops with exit code 3.
    const std::string expected[] = {"perks(" + std::to_string(size.perks) + ") >",
                                    "factions(" + std::to_string(size.factions) + ") >",
                                    "activeEffects(" + std::to_string(size.effects) + ") >",
                                    "actorValues(" + std::to_string(size.actorValues) + ") >",
                                    "equipments(" + std::to_string(size.occupiedSlots) + ") >"};
    for (const std::string& header : expected) {
        bool found = false;
        // Only the top level of the answer is searched, since the section headers are its direct
        // elements; the entries below them are left to `CountLines`.
        for (const sim::UiTree& line : answer.elements) {
            const sim::UiTree* text = line.Member("text");
            found = found || (text != nullptr && text->text == header);
        }
        if (!found) {
            FixtureBroken("the heavy answer has no header " + header);
        }
    }
    return CountLines(answer);
}

// These two names serve as case names and as lookup keys in both summaries, which is why they are
// constants.
const char* const kHeavyCall = "GetExtraData/heavy_player";
const char* const kHeavyFloor = "UiFloor/heavy_player";

std::vector<Case> MakeCases() {
    // Cases that share a world stand next to each other in the list: first the default world, then
    // the heavy player for the call, its floor and the sections. `UseScenario` then loads each of
    // these worlds once when the cases run in this order.
    const auto defaultWorld = [] { UseDefaultWorld(); };
    const auto heavyPlayer = [] { UsePlayer(PlayerSize{}); };
    std::vector<Case> cases = {
        NativeCallCase("GetBaseData/default_scenario", defaultWorld, "GetBaseData"),
        NativeCallCase("GetExtraData/plain_npc", defaultWorld, "GetExtraData"),
        {kHeavyCall, heavyPlayer, [] { Game().Call("GetExtraData"); },
         [] { return HeavyAnswerLines(PlayerSize{}); }},
        {kHeavyFloor, heavyPlayer, [] { bench::BuildUiFloor(Ui(), HeavyAnswer()); },
         [] { return CountLines(HeavyAnswer()); }},
    };
    const std::pair<const char*, Section> sections[] = {{"position", Section::Position},
                                                        {"places", Section::Places},
                                                        {"perks", Section::Perks},
                                                        {"factions", Section::Factions},
                                                        {"active_effects", Section::ActiveEffects},
                                                        {"actor_values", Section::ActorValues},
                                                        {"equipment", Section::Equipment}};
    for (const auto& [name, section] : sections) {
        cases.push_back(
            SectionCase(std::string("Section/") + name + "/heavy_player", section, PlayerSize{}));
    }
    // The loader does not depend on the world, so there is nothing to prepare. The null last
    // member leaves `lines` empty, and the case then gets no "lines" counter.
    cases.push_back({"LoadTranslations/full_file", [] {},
                     [] {
                         // Output is silenced for this scope only, because the results table has
                         // to reach standard output between the cases.
                         const bench::QuietStandardOutput quiet;  // the loader logs each key
                         Game().Parts().loadTranslations();
                     },
                     nullptr});
    for (const Dimension& dimension : kDimensions) {
        for (const std::size_t factor : {1, 2}) {
            PlayerSize size;
            // Sets the one field under test and leaves the others at their defaults. For perks and
            // factor 2 this gives 600 perks beside the usual 80 factions, so a change in the
            // figures comes from the perks alone.
            size.*dimension.member = dimension.base * factor;
            cases.push_back(SectionCase(GrowthName(dimension, factor), dimension.section, size));
        }
    }
    return cases;
}

const std::vector<Case>& Cases() {
    // Built once and never changed afterwards. `FindCase` hands out pointers into this vector and
    // the registered benchmarks hold references to its elements, so adding a case later could move
    // them and leave those dangling.
    static const std::vector<Case> cases = MakeCases();
    return cases;
}

// Answers null for an unknown name. `main` tests for that, since the name comes from the command
// line; the summary does not, since its names come from `ProfiledCases`.
const Case* FindCase(const std::string& name) {
    for (const Case& benchmarkCase : Cases()) {
        if (benchmarkCase.name == name) {
            return &benchmarkCase;
        }
    }
    return nullptr;
}

void RegisterBenchmarks() {
    for (const Case& benchmarkCase : Cases()) {
        benchmark::RegisterBenchmark(benchmarkCase.name.c_str(), [&benchmarkCase](
                                                                     benchmark::State& state) {
            RunCase(state, benchmarkCase);
        })->Unit(benchmark::kMicrosecond);
    }
}

// Keeps every run's figures beside the console's table, for the summary.
class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved run reads as plain text.
    KeepingReporter()
        : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    struct Figures {
        double cpuNanoseconds = 0;  // CPU time: a busy machine moves wall time more
        std::map<std::string, double> counters;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Leaves out aggregates such as the mean over repetitions, and runs without
            // iterations, which would divide by zero below. When a name is reported more than
            // once, the last run's figures stay.
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) {
                continue;
            }
            // The library reports the CPU time in seconds summed over all iterations, so it is
            // scaled to nanoseconds and divided. For example, 0.5 s over 1000 iterations is 500000
            // ns, which the summary prints as 0.50 ms.
            Figures& figures = figures_[run.benchmark_name()];
            figures.cpuNanoseconds =
                run.cpu_accumulated_time * 1e9 / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters) {
                figures.counters[name] = counter.value;
            }
        }
    }

    // Null when the case did not run, as when a benchmark filter left it out. The pointer stays
    // valid while further runs are added, because a map does not move its elements.
    const Figures* Find(const std::string& name) const {
        const auto found = figures_.find(name);
        return found != figures_.end() ? &found->second : nullptr;
    }

private:
    std::map<std::string, Figures> figures_;
};

double Counter(const KeepingReporter::Figures& figures, const char* name) {
    const auto found = figures.counters.find(name);
    return found != figures.counters.end() ? found->second : 0.0;
}

void PrintSummary(const KeepingReporter& reporter) {
    std::printf("\nFigures of this run (CPU time)\n");
    const auto* heavy = reporter.Find(kHeavyCall);
    const auto* floor = reporter.Find(kHeavyFloor);
    // With a filter either case can be missing, and the ratio needs both. A call of 2.6 ms over a
    // floor of 2.0 ms gives 1.300, just within the target.
    if (heavy != nullptr && floor != nullptr && floor->cpuNanoseconds > 0) {
        std::printf("  heavy GetExtraData / its UI floor: %.3f (target: at most 1.3)\n",
                    heavy->cpuNanoseconds / floor->cpuNanoseconds);
        std::printf(
            "  heavy GetExtraData: %.0f lines, %.2f ms per call, %.0f allocations by "
            "the plugin, %.0f in all\n",
            Counter(*heavy, "lines"), heavy->cpuNanoseconds / 1e6, Counter(*heavy, "plugin_allocs"),
            Counter(*heavy, "all_allocs"));
    }
    std::printf("  when a dimension doubles (the builder alone; x2.00 is linear):\n");
    for (const Dimension& dimension : kDimensions) {
        const auto* once = reporter.Find(GrowthName(dimension, 1));
        const auto* twice = reporter.Find(GrowthName(dimension, 2));
        if (once == nullptr || twice == nullptr || once->cpuNanoseconds <= 0) {
            continue;
        }
        std::printf(
            "    %-18s %5zu -> %5zu: time x%.2f, lines x%.2f, plugin allocations "
            "%.0f -> %.0f\n",
            dimension.name, dimension.base, dimension.base * 2,
            twice->cpuNanoseconds / once->cpuNanoseconds,
            Counter(*twice, "lines") / Counter(*once, "lines"), Counter(*once, "plugin_allocs"),
            Counter(*twice, "plugin_allocs"));
    }
}

// --- Instruction counts, under callgrind ---

// The cases scripts/bench has callgrind count.
std::vector<std::string> ProfiledCases() {
    // Every name here must be one that `MakeCases` builds, because `SummarizeProfiles` uses what
    // `FindCase` returns without testing it. Four fixed names and two for each of the six
    // dimensions make 16.
    std::vector<std::string> names = {"GetBaseData/default_scenario", "GetExtraData/plain_npc",
                                      kHeavyCall, kHeavyFloor};
    for (const Dimension& dimension : kDimensions) {
        names.push_back(GrowthName(dimension, 1));
        names.push_back(GrowthName(dimension, 2));
    }
    return names;
}

// The file name a case's callgrind output takes.
std::string ProfileFileName(std::string name) {
    for (char& c : name) {
        // A slash would make the case name a path into subfolders. "Growth/perks/300" becomes
        // "Growth.perks.300.callgrind", the form that the usage text asks for in callgrind's
        // output option and that `ReadInstructions` opens.
        c = c == '/' ? '.' : c;
    }
    return name + ".callgrind";
}

// The case's work `calls` times, with callgrind collecting only around them.
int Profile(const Case& benchmarkCase, int calls) {
    benchmarkCase.prepare();
    // One run outside the count takes the first-use costs, such as starting the function-local
    // statics and, for the floor, reading the heavy answer.
    benchmarkCase.work();
    // The macro flips the collecting state, so callgrind must be started with collecting off
    // (`--collect-atstart=no`). Started with it on, it would record the preparation and leave out
    // the runs that matter. Outside valgrind the macro does nothing.
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < calls; ++i) {
        benchmarkCase.work();
    }
    CALLGRIND_TOGGLE_COLLECT;
    return 0;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal, so it needs no length check of its own.
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Instructions per run of a case, by whose code ran them.
struct Instructions {
    // Counted by source file, while the three after it are counted by the binary the instructions
    // ran in. The two views overlap, since the plugin's own code also lies in its module, so these
    // fields must not be added up.
    double ownCode = 0;       // the plugin's sources (src/), inlined code of theirs included
    double pluginModule = 0;  // the plugin's modules, with the C++ library code inlined there
    double cLibrary = 0;      // the simulation's allocations, the formatting the plugin leaves
    double cxxLibrary = 0;    // the C++ library's own code, the "%.2f" values' to_chars among it
    double total = 0;         // the simulated game's UI and world too
    double lines = 0;
};

std::optional<Instructions> ReadInstructions(const std::string& folder, const Case& benchmarkCase,
                                             int calls, const std::string& sourceDir) {
    const auto counts =
        bench::ReadCallgrindFile(folder + "/" + ProfileFileName(benchmarkCase.name));
    if (!counts) {
        return std::nullopt;
    }
    Instructions result;
    for (const auto& [file, instructions] : counts->bySourceFile) {
        // The closing slash keeps out sibling folders: with the source folder /work/p,
        // /work/p/src/ui/a.cpp counts, but /work/p/src_old/a.cpp and /work/p/bench/a.cpp do not.
        if (StartsWith(file, sourceDir + "/src/")) {
            result.ownCode += static_cast<double>(instructions) / calls;
        }
    }
    for (const auto& [object, instructions] : counts->byObject) {
        // Cuts the path down to the file name. Without a slash `rfind` gives `npos`, and adding 1
        // wraps to 0, so the whole name is kept.
        const std::string name = object.substr(object.rfind('/') + 1);
        // The second module counts as the plugin too, because the section builders measured alone
        // run from there. The C library is matched under both its file names, libc.so.6 and the
        // older libc-2.x.so. A binary that fits no branch shows up only in the total.
        if (name == "Zephyrlens.so" || name == "ZephyrlensBenchParts.so") {
            result.pluginModule += static_cast<double>(instructions) / calls;
        } else if (StartsWith(name, "libc.so") || StartsWith(name, "libc-")) {
            result.cLibrary += static_cast<double>(instructions) / calls;
        } else if (StartsWith(name, "libstdc++.so")) {
            result.cxxLibrary += static_cast<double>(instructions) / calls;
        }
    }
    result.total = static_cast<double>(counts->total) / calls;
    if (benchmarkCase.lines) {
        // Callgrind's output does not hold the number of lines, so it is worked out here. A
        // summary therefore starts the simulated game in this process and loads the world of each
        // case it finds output for.
        benchmarkCase.prepare();
        result.lines = static_cast<double>(benchmarkCase.lines());
    }
    return result;
}

// What the heavy call costs beyond its floor: all of it, and the plugin's module with the C and
// C++ libraries (the floor's own library work, the simulation's, taken off).
struct BeyondTheFloor {
    double total = 0;
    double pluginAndCLibrary = 0;
    double pluginAndLibraries = 0;
};

BeyondTheFloor HeavyCallBeyondItsFloor(const Instructions& heavy, const Instructions& floor) {
    BeyondTheFloor beyond;
    // The same work on both sides cancels out. With 900 against 0 in the module and 500 against
    // 300 in the C library, the plugin and the C library come to 900 + 200 = 1100; C++ library
    // counts of 150 against 50 raise that to 1200.
    beyond.total = heavy.total - floor.total;
    beyond.pluginAndCLibrary =
        heavy.pluginModule - floor.pluginModule + heavy.cLibrary - floor.cLibrary;
    beyond.pluginAndLibraries = beyond.pluginAndCLibrary + heavy.cxxLibrary - floor.cxxLibrary;
    return beyond;
}

bench::Figures FiguresOf(const std::map<std::string, Instructions>& read) {
    bench::Figures figures;
    // Goes through the list of cases rather than the map, so the figures come in the order of the
    // printed table and not sorted by name. A case without callgrind output gives none.
    for (const std::string& name : ProfiledCases()) {
        const auto found = read.find(name);
        if (found == read.end()) {
            continue;
        }
        const Instructions& counts = found->second;
        figures.push_back({name, "lines", counts.lines});
        figures.push_back({name, "own", counts.ownCode});
        figures.push_back({name, "module", counts.pluginModule});
        figures.push_back({name, "c_library", counts.cLibrary});
        figures.push_back({name, "cxx_library", counts.cxxLibrary});
        figures.push_back({name, "total", counts.total});
    }
    return figures;
}

// Where this run's figures go and which run's they are compared with.
struct FigureFiles {
    // Left empty, no figures are written; an empty `compareWith` likewise skips the comparison.
    std::string write;
    std::string compareWith;
    bench::GrowthMargin margin;
};

// Prints what changed since the figures in `files.compareWith`; says whether none grew beyond
// the margin.
bool CompareWithPreviousRun(const bench::Figures& figures, const FigureFiles& files) {
    const std::optional<bench::Figures> previous = bench::ReadFigures(files.compareWith);
    // A first run has nothing to compare with and counts as within the margin, so it does not
    // fail.
    if (!previous) {
        std::printf("  no previous figures in %s: nothing to compare\n", files.compareWith.c_str());
        return true;
    }
    const std::vector<bench::FigureChange> changes =
        bench::CompareFigures(*previous, figures, files.margin);
    std::printf(
        "\nChanges since the previous run (%s; failing beyond +%.1f%%, +%.1f%% for the C "
        "library, and +%.0f instructions)\n",
        files.compareWith.c_str(), files.margin.fraction * 100, files.margin.cLibraryFraction * 100,
        files.margin.instructions);
    bool withinMargin = true;
    for (const bench::FigureChange& change : changes) {
        // A figure that was 0 has no relative change, so 100 % is shown instead of dividing by
        // zero. Otherwise 200 growing to 210 prints +5.00%.
        const double percent =
            change.before != 0 ? (change.after - change.before) / change.before * 100 : 100;
        std::printf("  %-32s %-34s %12.0f -> %12.0f  %+7.2f%%%s\n", change.caseName.c_str(),
                    change.name.c_str(), change.before, change.after, percent,
                    change.beyondMargin ? "  GREW BEYOND THE MARGIN" : "");
        // The loop goes on after a figure beyond the margin, so the table shows every change and
        // not just the first bad one.
        withinMargin = withinMargin && !change.beyondMargin;
    }
    if (changes.empty()) {
        std::printf("  no figure changed\n");
    }
    return withinMargin;
}

int SummarizeProfiles(const std::string& folder, int calls, const std::string& sourceDir,
                      const FigureFiles& files) {
    // `calls` divides every count, so it must be the same number the profiles were made with:
    // profiles of 10 runs summarized with 5 would show twice the real cost. The source folder is
    // what tells the plugin's own code from the rest.
    if (calls <= 0 || sourceDir.empty()) {
        std::fprintf(stderr, "zephyrlens-benchmarks: give --calls and --source-dir\n");
        return 2;
    }
    std::map<std::string, Instructions> read;
    std::printf("\nInstructions per run (callgrind, %d runs each)\n", calls);
    std::printf("  %-32s %7s %12s %9s %12s %12s %12s %13s\n", "case", "lines", "own (src/)",
                "per line", "module", "C library", "C++ library", "with the game");
    for (const std::string& name : ProfiledCases()) {
        const std::optional<Instructions> counts =
            ReadInstructions(folder, *FindCase(name), calls, sourceDir);
        if (!counts) {
            std::printf("  %-32s (no callgrind output)\n", name.c_str());
            continue;
        }
        read[name] = *counts;
        std::printf("  %-32s %7.0f %12.0f %9.1f %12.0f %12.0f %12.0f %13.0f\n", name.c_str(),
                    counts->lines, counts->ownCode,
                    counts->lines > 0 ? counts->ownCode / counts->lines : 0.0, counts->pluginModule,
                    counts->cLibrary, counts->cxxLibrary, counts->total);
    }
    // Tested before the lookups with `[]`, which would insert an empty entry for a case that was
    // not read, and `FiguresOf` would then report its zeros.
    if (read.contains(kHeavyCall)) {
        const Instructions& heavy = read[kHeavyCall];
        std::printf(
            "  heavy GetExtraData, the plugin's own code per line: %.1f (target: at most "
            "2000)\n",
            heavy.ownCode / heavy.lines);
        if (read.contains(kHeavyFloor) && read[kHeavyFloor].total > 0) {
            const Instructions& floor = read[kHeavyFloor];
            const BeyondTheFloor beyond = HeavyCallBeyondItsFloor(heavy, floor);
            std::printf(
                "  heavy GetExtraData / its UI floor, in instructions: %.3f (target: at most "
                "1.10)\n",
                heavy.total / floor.total);
            std::printf("  beyond the floor: %.0f in all, %.1f per line\n", beyond.total,
                        beyond.total / heavy.lines);
            std::printf("    the plugin module and the C library: %.1f per line\n",
                        beyond.pluginAndCLibrary / heavy.lines);
            std::printf(
                "    the plugin module and the C and C++ libraries: %.1f per line (target: at "
                "most 700)\n",
                beyond.pluginAndLibraries / heavy.lines);
        }
    }
    std::printf("  when a dimension doubles (x2.00 is linear): own code, with the game\n");
    for (const Dimension& dimension : kDimensions) {
        const auto once = read.find(GrowthName(dimension, 1));
        const auto twice = read.find(GrowthName(dimension, 2));
        if (once == read.end() || twice == read.end() || once->second.ownCode <= 0) {
            continue;
        }
        std::printf("    %-18s %5zu -> %5zu: x%.2f, x%.2f\n", dimension.name, dimension.base,
                    dimension.base * 2, twice->second.ownCode / once->second.ownCode,
                    twice->second.total / once->second.total);
    }

    const bench::Figures figures = FiguresOf(read);
    bool withinMargin = true;
    // The comparison reads the old figures before the new ones are written, so both options may
    // name the same file. The new figures are written even when one grew beyond the margin.
    if (!files.compareWith.empty()) {
        withinMargin = CompareWithPreviousRun(figures, files);
    }
    if (!files.write.empty() &&
        !bench::WriteFigures(files.write, figures,
                             "instructions per run of each profiled case (callgrind, " +
                                 std::to_string(calls) + " runs each), written by scripts/bench")) {
        std::fprintf(stderr, "zephyrlens-benchmarks: cannot write %s\n", files.write.c_str());
        return 2;
    }
    return withinMargin ? 0 : 1;
}

void PrintUsage() {
    std::printf(
        "zephyrlens_benchmarks: what the plugin costs on the game's UI thread, measured in the\n"
        "simulated game (the runtime 1.10.26 build): \"GetBaseData\", \"GetExtraData\" on a plain\n"
        "NPC and on a late-game player (300 perks, 80 factions, 150 active effects, 500 actor\n"
        "values, 30 occupied slots, 5000 inventory entries), each section builder alone, the\n"
        "translation loader, the UI floor of the heavy answer (the same UI operations made\n"
        "without the plugin), and each dimension doubled. After the table it prints the figures\n"
        "read from the run: the ratio to the UI floor, allocations, growth.\n"
        "\n"
        "Instruction counts (scripts/bench runs these under callgrind):\n"
        "  --list-profiled-cases          the cases callgrind counts, one per line\n"
        "  --profile=CASE --calls=N       run CASE N times with callgrind collecting around them\n"
        "                                 (valgrind --tool=callgrind --collect-atstart=no\n"
        "                                 --callgrind-out-file=DIR/<case, / as .>.callgrind)\n"
        "  --summarize-profiles=DIR --calls=N --source-dir=SRC\n"
        "                                 instructions per run and per line: the plugin's own\n"
        "                                 code (SRC/src), its module, the C and C++ libraries,\n"
        "                                 all\n"
        "    --write-figures=FILE         also writes each case's figures to FILE\n"
        "    --compare-with=FILE          prints what changed since the figures in FILE and\n"
        "                                 exits with 1 when one grew beyond the margin\n"
        "    --margin=PERCENT             the growth allowed (default 2; 5 for the C library,\n"
        "                                 whose allocations move with the heap; a figure must\n"
        "                                 also grow by more than 500 instructions to fail)\n"
        "\n"
        "Google Benchmark's own options follow.\n\n");
}

std::string OptionValue(int argc, char** argv, const char* name) {
    // The equals sign is part of the prefix, so an option is not mistaken for a longer one that
    // starts the same way. The first match wins, and a missing option looks the same as one given
    // without a value.
    const std::string prefix = std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        if (StartsWith(argv[i], prefix)) {
            return argv[i] + prefix.size();
        }
    }
    return "";
}

// A path option made absolute: the game the benchmarks start moves into a folder of its own.
std::string PathOption(int argc, char** argv, const char* name) {
    const std::string value = OptionValue(argc, argv, name);
    return value.empty() ? value : std::filesystem::weakly_canonical(value).string();
}

bool HasFlag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // There is no return here: `benchmark::Initialize` below sees the same flag, prints the
    // library's options and ends the process.
    if (HasFlag(argc, argv, "--help")) {
        PrintUsage();
    }
    if (HasFlag(argc, argv, "--list-profiled-cases")) {
        for (const std::string& name : ProfiledCases()) {
            std::printf("%s %s\n", name.c_str(), ProfileFileName(name).c_str());
        }
        return 0;
    }
    // A missing or unreadable number gives 0, which both modes that need it refuse.
    const int calls = std::atoi(OptionValue(argc, argv, "--calls").c_str());
    if (const std::string name = OptionValue(argc, argv, "--profile"); !name.empty()) {
        const Case* benchmarkCase = FindCase(name);
        if (benchmarkCase == nullptr || calls <= 0) {
            std::fprintf(stderr, "zephyrlens-benchmarks: no case %s, or no --calls\n",
                         name.c_str());
            return 2;
        }
        return Profile(*benchmarkCase, calls);
    }
    if (const std::string folder = PathOption(argc, argv, "--summarize-profiles");
        !folder.empty()) {
        FigureFiles files;
        files.write = PathOption(argc, argv, "--write-figures");
        files.compareWith = PathOption(argc, argv, "--compare-with");
        // `--margin=3` lowers nothing for the C library, which keeps its 5 %, while `--margin=8`
        // raises both limits to 8 %.
        if (const std::string margin = OptionValue(argc, argv, "--margin"); !margin.empty()) {
            files.margin.fraction = std::atof(margin.c_str()) / 100;
            files.margin.cLibraryFraction =
                std::max(files.margin.cLibraryFraction, files.margin.fraction);
        }
        return SummarizeProfiles(folder, calls, PathOption(argc, argv, "--source-dir"), files);
    }
    // Takes the library's own options out of `argv`, so whatever is left is unknown and refused.
    // The options above are handled and returned from first, because the library would not
    // recognize them.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    // The first use of `Game()` here starts the plugin before any benchmark runs, so the start is
    // not part of a case. Both modules are watched because the native calls run in one and the
    // builders alone in the other.
    testing_support::WatchModule(Game().PluginHandle());
    testing_support::WatchModule(Game().PartsHandle());
    RegisterBenchmarks();
    KeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
