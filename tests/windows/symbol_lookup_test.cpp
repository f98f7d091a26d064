// A crash logger's lookup in the shipped DLL: dbghelp, with the DLL loaded from its runtime folder
// and its PDB beside it, names one function of each layer and its source line as the linker's
// map and the source itself do. With another build's PDB beside the DLL, dbghelp must never name
// a function wrongly: it refuses that PDB and knows the exports alone.
//
// ZEPHYRLENS_WINDOWS_BUILD_DIR names the folder of the runtime-<runtime>/ folders (else this
// program's own), ZEPHYRLENS_SOURCE_DIR the source folder (else the one it was built from).

// clang-format off
#include <windows.h>
#include <dbghelp.h>
// clang-format on
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where the build maps the source folder in the PDB, so logs never show the build machine's.
constexpr const char* kMappedSourceFolder = "C:\\zephyrlens\\";

struct Runtime {
    const char* name;
    const char* other;  // the build whose PDB must not be taken for this one's
};

void PrintTo(const Runtime& runtime, std::ostream* out) {
    *out << runtime.name;
}

// One function the table looks up; the name and the line come from the map and the source.
struct TableFunction {
    const char* layer;
    const char* mapName;     // as the linker map names it, parameters and all
    const char* sourceFile;  // relative to the source folder
    const char* definition;  // text of the line the definition begins on, found once in the file
    // Text of the line the first instruction belongs to, where that is not the definition's: a
    // function with a prologue starts on its signature's line, a lone tail jump on its statement.
    const char* firstLine;
    bool exported;
};

const TableFunction kTable[] = {
    {"export", "F4SEPlugin_Query", "src/plugin/exports.cpp",
     "ZL_EXPORT bool HOSTCALL F4SEPlugin_Query(", "return plugin::Query(extender, info);", true},
    {"start-up", "plugin::Query(host::extender::Interface const*, host::extender::PluginInfo*)",
     "src/plugin/startup.cpp",
     "bool Query(const host::extender::Interface* extender, host::extender::PluginInfo* info)",
     nullptr, false},
    {"native function", "Zephyrlens_GetExtraData::Invoke(host::ui::FunctionCall*)",
     "src/inspector/get_extra_data.cpp",
     "void Zephyrlens_GetExtraData::Invoke(host::ui::FunctionCall* call) {", nullptr, false},
    {"section builder",
     "inspector::DescribeEquippedStack(inspector::ItemDetailsContext&, host::InventoryStack*)",
     "src/inspector/item_details.cpp",
     "bool DescribeEquippedStack(ItemDetailsContext& context, host::InventoryStack* stack) {",
     nullptr, false},
    {"translation loader", "labels::LoadTranslations()", "src/labels/translations.cpp",
     "void LoadTranslations() noexcept {", nullptr, false},
};

// A path from the Linux side as wine sees it: its drive Z: is the root of the file system.
fs::path WindowsPath(const std::string& path) {
    return path.starts_with('/') ? fs::path("Z:" + path) : fs::path(path);
}

fs::path BuildFolder() {
    if (const char* folder = std::getenv("ZEPHYRLENS_WINDOWS_BUILD_DIR")) {
        return WindowsPath(folder);
    }
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    return fs::path(std::wstring(program, length)).parent_path();
}

fs::path SourceFolder() {
    const char* folder = std::getenv("ZEPHYRLENS_SOURCE_DIR");
    return WindowsPath(folder != nullptr ? folder : ZEPHYRLENS_BUILT_FROM_SOURCE_DIR);
}

fs::path RuntimeFolder(const char* runtime) {
    return BuildFolder() / (std::string("runtime-") + runtime);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::string Narrow(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
    narrow.pop_back();  // the terminator
    return narrow;
}

// A function as the linker placed it in .text.
struct MapSymbol {
    std::uint32_t rva;
    std::string name;
};

// The symbols of .text in an LLD map: "RVA SIZE ALIGN" then the name at column 40, where output
// sections have theirs at 24 and input sections at 32.
std::vector<MapSymbol> ReadTextSymbols(const fs::path& mapPath) {
    constexpr std::size_t kOutputColumn = 24;
    constexpr std::size_t kSymbolColumn = 40;
    std::vector<MapSymbol> symbols;
    std::string section;
    for (const std::string& line : ReadLines(mapPath)) {
        if (line.size() <= kOutputColumn || line.find_first_not_of("0123456789abcdef") != 8) {
            continue;
        }
        if (line[kOutputColumn] != ' ') {
            section = line.substr(kOutputColumn);
        } else if (section == ".text" && line.size() > kSymbolColumn &&
                   line.find_first_not_of(' ', kOutputColumn) == kSymbolColumn) {
            symbols.push_back(
                {static_cast<std::uint32_t>(std::stoul(line.substr(0, 8), nullptr, 16)),
                 line.substr(kSymbolColumn)});
        }
    }
    return symbols;
}

// The name without its parameter list (and what follows it, such as "const"), as a PDB names
// the function: "ns::F(int) const" is "ns::F".
std::string QualifiedName(const std::string& mapName) {
    const std::size_t close = mapName.rfind(')');
    if (close == std::string::npos) {
        return mapName;
    }
    int depth = 0;
    for (std::size_t i = close + 1; i-- > 0;) {
        depth += mapName[i] == ')' ? 1 : mapName[i] == '(' ? -1 : 0;
        if (depth == 0) {
            return mapName.substr(0, i);
        }
    }
    return mapName;
}

// Whether the map gives `name` (without parameters) to a function placed at `rva`.
bool MapNames(const std::vector<MapSymbol>& symbols, std::uint32_t rva, const std::string& name) {
    return std::any_of(symbols.begin(), symbols.end(), [&](const MapSymbol& symbol) {
        return symbol.rva == rva && QualifiedName(symbol.name) == name;
    });
}

// The 1-based line holding `text`; 0 unless exactly one does.
int LineHolding(const std::vector<std::string>& lines, const std::string& text) {
    int found = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) {
            if (found != 0) {
                return 0;
            }
            found = static_cast<int>(i) + 1;
        }
    }
    return found;
}

// The 1-based line of the brace that closes the body of the definition beginning on `line`,
// skipping comments and literals; 0 when none does.
int BodyEnd(const std::vector<std::string>& lines, int line) {
    int depth = 0;
    bool opened = false;
    bool inBlockComment = false;
    for (std::size_t n = static_cast<std::size_t>(line) - 1; n < lines.size(); ++n) {
        const std::string& text = lines[n];
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (inBlockComment) {
                if (text.compare(i, 2, "*/") == 0) {
                    inBlockComment = false;
                    ++i;
                }
            } else if (text.compare(i, 2, "//") == 0) {
                break;
            } else if (text.compare(i, 2, "/*") == 0) {
                inBlockComment = true;
                ++i;
            } else if (text[i] == '"' || text[i] == '\'') {
                const char quote = text[i];
                for (++i; i < text.size() && text[i] != quote; ++i) {
                    i += text[i] == '\\' ? 1 : 0;
                }
            } else if (text[i] == '{') {
                ++depth;
                opened = true;
            } else if (text[i] == '}' && --depth == 0 && opened) {
                return static_cast<int>(n) + 1;
            }
        }
    }
    return 0;
}

// What dbghelp says of an address: the symbol it falls in and the source line.
struct Lookup {
    bool named = false;
    std::string name;
    std::uint64_t symbolAddress = 0;
    std::uint64_t displacement = 0;
    bool exported = false;
    bool hasLine = false;
    std::string file;
    int line = 0;
};

Lookup LookUp(HANDLE process, std::uint64_t address) {
    Lookup lookup;
    alignas(SYMBOL_INFOW) char buffer[sizeof(SYMBOL_INFOW) + MAX_SYM_NAME * sizeof(wchar_t)] = {};
    auto* symbol = reinterpret_cast<SYMBOL_INFOW*>(buffer);
    symbol->SizeOfStruct = sizeof(SYMBOL_INFOW);
    symbol->MaxNameLen = MAX_SYM_NAME;
    DWORD64 displacement = 0;
    if (SymFromAddrW(process, address, &displacement, symbol)) {
        lookup.named = true;
        lookup.name = Narrow(symbol->Name);
        lookup.symbolAddress = symbol->Address;
        lookup.displacement = displacement;
        lookup.exported = (symbol->Flags & SYMFLAG_EXPORT) != 0;
    }
    IMAGEHLP_LINEW64 line = {};
    line.SizeOfStruct = sizeof(line);
    DWORD lineDisplacement = 0;
    if (SymGetLineFromAddrW64(process, address, &lineDisplacement, &line)) {
        lookup.hasLine = true;
        lookup.file = Narrow(line.FileName);
        lookup.line = static_cast<int>(line.LineNumber);
    }
    return lookup;
}

// The DLL loaded from `folder` and handed to dbghelp at its load address, with `folder` as the
// symbol search path, as a crash logger does for the modules of the crashed process.
class SymbolSession {
public:
    explicit SymbolSession(const fs::path& folder) {
        const fs::path dll = folder / "Zephyrlens.dll";
        module_ = LoadLibraryExW(dll.c_str(), nullptr, 0);
        if (module_ == nullptr) {
            error_ = "LoadLibraryEx failed: " + std::to_string(GetLastError());
            return;
        }
        SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES | SYMOPT_FAIL_CRITICAL_ERRORS);
        if (!SymInitializeW(process_, folder.c_str(), FALSE)) {
            error_ = "SymInitialize failed: " + std::to_string(GetLastError());
            return;
        }
        initialized_ = true;
        if (SymLoadModuleExW(process_, nullptr, dll.c_str(), nullptr, Base(), 0, nullptr, 0) !=
            Base()) {
            error_ = "SymLoadModuleEx failed: " + std::to_string(GetLastError());
        }
    }
    ~SymbolSession() {
        if (initialized_) {
            SymCleanup(process_);
        }
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }
    SymbolSession(const SymbolSession&) = delete;
    SymbolSession& operator=(const SymbolSession&) = delete;

    const std::string& Error() const { return error_; }
    HANDLE Process() const { return process_; }
    HMODULE Module() const { return module_; }
    std::uint64_t Base() const { return reinterpret_cast<std::uintptr_t>(module_); }

    SYM_TYPE SymbolType() const {
        IMAGEHLP_MODULEW64 info = {};
        info.SizeOfStruct = sizeof(info);
        return SymGetModuleInfoW64(process_, Base(), &info) ? info.SymType : SymNone;
    }

private:
    HANDLE process_ = GetCurrentProcess();
    HMODULE module_ = nullptr;
    bool initialized_ = false;
    std::string error_;
};

// Where a table function lies, from the map: its first address, and one inside it.
struct Placement {
    std::uint32_t rva = 0;
    std::uint32_t insideRva = 0;
};

// Functions are 16-byte aligned, so a function's code reaches to within 15 bytes of the next
// symbol: the middle of what is left is inside it, past the prologue of any but the smallest.
Placement PlacementOf(const std::vector<MapSymbol>& symbols, const std::string& mapName) {
    Placement placement;
    const auto symbol = std::find_if(symbols.begin(), symbols.end(),
                                     [&](const MapSymbol& s) { return s.name == mapName; });
    if (symbol == symbols.end()) {
        return placement;
    }
    std::uint32_t next = UINT32_MAX;
    for (const MapSymbol& other : symbols) {
        if (other.rva > symbol->rva) {
            next = std::min(next, other.rva);
        }
    }
    placement.rva = symbol->rva;
    const std::uint32_t span = next == UINT32_MAX ? 1 : next - symbol->rva;
    placement.insideRva =
        symbol->rva + std::max<std::uint32_t>(1, (span - std::min(span, 15u)) / 2);
    return placement;
}

std::string MappedSourcePath(const char* sourceFile) {
    std::string path = std::string(kMappedSourceFolder) + sourceFile;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string RuntimeTestName(const ::testing::TestParamInfo<Runtime>& info) {
    std::string name = std::string("runtime_") + info.param.name;
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
}

class SymbolLookupTest : public ::testing::TestWithParam<Runtime> {};

TEST_P(SymbolLookupTest, TableFunctionsHaveTheLinkersAddressNameAndSourceLine) {
    const fs::path folder = RuntimeFolder(GetParam().name);
    const std::vector<MapSymbol> symbols = ReadTextSymbols(folder / "Zephyrlens.map");
    ASSERT_FALSE(symbols.empty()) << folder / "Zephyrlens.map";
    SymbolSession session(folder);
    ASSERT_EQ(session.Error(), "");

    for (const TableFunction& function : kTable) {
        SCOPED_TRACE(std::string(function.layer) + ": " + function.mapName);
        const Placement placement = PlacementOf(symbols, function.mapName);
        ASSERT_NE(placement.rva, 0u) << "not in the map";
        if (function.exported) {
            const auto exported = reinterpret_cast<std::uintptr_t>(
                GetProcAddress(session.Module(), function.mapName));
            ASSERT_NE(exported, 0u);
            EXPECT_EQ(exported - session.Base(), placement.rva);
        }
        const std::vector<std::string> source = ReadLines(SourceFolder() / function.sourceFile);
        const int definitionLine = LineHolding(source, function.definition);
        ASSERT_NE(definitionLine, 0) << "the definition is not on exactly one line";
        const int firstLine = function.firstLine == nullptr
                                  ? definitionLine
                                  : LineHolding(source, function.firstLine);
        ASSERT_NE(firstLine, 0) << "the first line is not exactly one line";
        const int lastLine = BodyEnd(source, definitionLine);
        ASSERT_GE(lastLine, firstLine);

        const std::string name = QualifiedName(function.mapName);
        const std::uint64_t start = session.Base() + placement.rva;
        const Lookup first = LookUp(session.Process(), start);
        EXPECT_EQ(first.name, name);
        EXPECT_EQ(first.symbolAddress, start);
        EXPECT_EQ(first.displacement, 0u);
        EXPECT_EQ(first.file, MappedSourcePath(function.sourceFile));
        EXPECT_EQ(first.line, firstLine);

        // Where a crash is: inside the function, named by it, on a line of its body. In code
        // inlined there, the plain line lookup gives the call's line, not the inlined function's.
        const std::uint64_t inside = session.Base() + placement.insideRva;
        const Lookup within = LookUp(session.Process(), inside);
        EXPECT_EQ(within.name, name);
        EXPECT_EQ(within.symbolAddress, start);
        EXPECT_EQ(within.displacement, inside - start);
        EXPECT_EQ(within.file, MappedSourcePath(function.sourceFile));
        EXPECT_GE(within.line, definitionLine);
        EXPECT_LE(within.line, lastLine);
    }
}

// A temporary folder of its own, removed after.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name)
        : path_(fs::temp_directory_path() / (name + "-" + std::to_string(GetCurrentProcessId()))) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);  // an earlier run's, with this process id
        fs::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// dbghelp takes a PDB only when its signature is the one the DLL's debug entry names; another is
// refused, and the exports are all it then knows. Whatever it names must be the function the
// linker placed at that symbol's address, with no source line.
TEST_P(SymbolLookupTest, AnotherBuildsPdbNamesNoFunctionWrongly) {
    const fs::path folder = RuntimeFolder(GetParam().name);
    const fs::path otherPdb = RuntimeFolder(GetParam().other) / "Zephyrlens.pdb";
    ASSERT_NE(ReadBytes(otherPdb), ReadBytes(folder / "Zephyrlens.pdb")) << "not another build";
    const std::vector<MapSymbol> symbols = ReadTextSymbols(folder / "Zephyrlens.map");
    ASSERT_FALSE(symbols.empty()) << folder / "Zephyrlens.map";

    const TemporaryFolder mismatched(std::string("zephyrlens-other-pdb-") + GetParam().name);
    fs::copy_file(folder / "Zephyrlens.dll", mismatched.Path() / "Zephyrlens.dll");
    fs::copy_file(otherPdb, mismatched.Path() / "Zephyrlens.pdb");
    {  // the DLL unloaded before its folder is removed
        SymbolSession session(mismatched.Path());
        ASSERT_EQ(session.Error(), "");
        for (const TableFunction& function : kTable) {
            SCOPED_TRACE(std::string(function.layer) + ": " + function.mapName);
            const Placement placement = PlacementOf(symbols, function.mapName);
            ASSERT_NE(placement.rva, 0u) << "not in the map";
            for (const std::uint32_t rva : {placement.rva, placement.insideRva}) {
                const std::uint64_t address = session.Base() + rva;
                const Lookup lookup = LookUp(session.Process(), address);
                EXPECT_FALSE(lookup.hasLine) << lookup.file << ":" << lookup.line;
                if (lookup.named) {
                    EXPECT_TRUE(lookup.exported) << lookup.name;
                    EXPECT_TRUE(MapNames(
                        symbols, static_cast<std::uint32_t>(lookup.symbolAddress - session.Base()),
                        lookup.name))
                        << lookup.name << " is not what the linker placed there";
                    EXPECT_EQ(lookup.displacement, address - lookup.symbolAddress);
                }
            }
        }
        EXPECT_EQ(session.SymbolType(), SymExport) << "the other build's PDB was taken";
    }
}

INSTANTIATE_TEST_SUITE_P(Runtimes, SymbolLookupTest,
                         ::testing::Values(Runtime{"1.10.26", "1.9.4"},
                                           Runtime{"1.9.4", "1.10.26"}),
                         RuntimeTestName);

}  // namespace
