// The console preview as a user runs it: its exit status, its error line, and its output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <string_view>

#include "key_lines.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;

struct PreviewRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the preview with `arguments` (already quoted for the shell).
PreviewRun RunPreview(const std::string& arguments) {
    const fs::path errFile =
        fs::temp_directory_path() / ("zephyrlens-preview-" + std::to_string(::getpid()) + ".err");
    const std::string command =
        std::string(ZEPHYRLENS_CONSOLE) + " " + arguments + " 2>" + errFile.string();
    PreviewRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> chunk;
    for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) {
        run.out.append(chunk.data(), n);
    }
    const int waited = ::pclose(pipe);
    run.status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
    std::ifstream err(errFile, std::ios::binary);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    fs::remove(errFile);
    return run;
}

std::string TemplatePath() {
    return std::string(ZEPHYRLENS_DIST_DIR) + "/Zephyrlens_Translation.ini";
}

// What the check says of a translation without the keys of the template it lacks: each keeps its
// built-in text, the template's value.
// The check's summary line for the template's keys a translation lacks (keys added to the
// template since the file was translated); empty when it has them all.
std::string UntranslatedSummary(const std::string& path) {
    std::set<std::string> translated;
    for (const testing_support::KeyLine& line : testing_support::KeyLines(ReadFileBytes(path))) {
        translated.insert(line.key);
    }
    const std::vector<testing_support::KeyLine> keys =
        testing_support::KeyLines(ReadFileBytes(TemplatePath()));
    const std::size_t missing = static_cast<std::size_t>(std::count_if(
        keys.begin(), keys.end(),
        [&](const testing_support::KeyLine& line) { return translated.count(line.key) == 0; }));
    if (missing == 0) {
        return "";
    }
    return path + ": translates " + std::to_string(keys.size() - missing) + " of the " +
           std::to_string(keys.size()) + " keys; the other " +
           (missing == 1 ? "one keeps its built-in text (--list-missing lists it)"
                         : std::to_string(missing) +
                               " keep their built-in texts (--list-missing lists them)") +
           "\n";
}

class ConsolePreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::temp_directory_path() / ("zephyrlens-preview-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path folder_;
};

// Every mistake in the input is one clear line and status 2, never a crash.
TEST_F(ConsolePreviewTest, BadInputGivesOneErrorLineAndStatus2) {
    const struct {
        const char* what;
        std::string arguments;
        const char* errorPart;
    } cases[] = {
        {"missing scenario", "--scenario " + (folder_ / "absent.json").string(),
         "absent.json: there is no such file"},
        {"folder as the scenario", "--scenario " + folder_.string(),
         ": is a folder, not a scenario file"},
        {"bad JSON", "--scenario " + WriteFile("bad.json", "{\"files\": ["), "bad.json"},
        {"undefined base",
         "--scenario " + WriteFile("undefined.json",
                                   R"({"references": [{"id": "00001000", "base": "00000F00"}]})"),
         "base 00000F00 is not defined"},
        {"unknown console answer",
         "--scenario " +
             WriteFile("console.json", R"({"console": {"canScrollMouse": {"float": 1}}})"),
         "console: unknown answer \"float\" for \"canScrollMouse\""},
        {"console answer out of range",
         "--scenario " +
             WriteFile("range.json", R"({"console": {"canScrollMouse": {"int": 2147483648}}})"),
         "console: \"int\" must be a whole number within the range of a 32-bit integer"},
        {"bad inventory lock",
         "--scenario " + WriteFile("lock.json", R"({"forms": [{"id": "00000A07", "type": "NPC_"}],
                 "references": [{"id": "00001000", "base": "00000A07", "inventory": [],
                                 "inventoryLock": {"heldFor": "both", "milliseconds": 1}}]})"),
         "reference 00001000: \"heldFor\" of \"inventoryLock\" must be \"reading\" or "
         "\"writing\""},
        {"missing translation file", "--translation " + (folder_ / "absent.ini").string(),
         "absent.ini"},
        {"unknown runtime", "--runtime 1.10.162", "1.10.162"},
        {"unknown format", "--format xml", "xml"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        const PreviewRun run = RunPreview(testCase.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(testCase.errorPart), std::string::npos) << run.err;
    }
    const PreviewRun undefined = RunPreview("--scenario " + (folder_ / "undefined.json").string());
    EXPECT_EQ(std::count(undefined.err.begin(), undefined.err.end(), '\n'), 1) << undefined.err;
}

// The built-in scenario, as JSON: the summary of the selected actor and, on request, the log.
TEST_F(ConsolePreviewTest, DefaultScenarioAsJson) {
    for (const char* runtime : {"1.10.26", "1.9.4"}) {
        SCOPED_TRACE(runtime);
        const PreviewRun run = RunPreview(std::string("--format json --log --runtime ") + runtime);
        ASSERT_EQ(run.status, 0) << run.err;
        // The head up to the first line and the tail from the last line on, each matched on its
        // own: a pattern across the whole answer outgrows the regex engine's stack.
        const std::size_t firstLineEnd = run.out.find("    },\n", run.out.find("\"extraData\""));
        const std::size_t lastLine = run.out.rfind("    {\n      \"text\": \"memory: ");
        ASSERT_NE(firstLineEnd, std::string::npos) << run.out;
        ASSERT_NE(lastLine, std::string::npos) << run.out;
        const std::regex expectedHead(
            R"(\{
  "baseData": \{
    "refFormID": "0010C3F1",
    "refFormType": "ACHR",
    "baseFormID": "00020593",
    "baseFormType": "NPC_",
    "refName": "Wasteland Drifter",
    "baseName": "Wasteland Drifter",
    "baseDefineModName": "Fallout4\.esm",
    "refDefineModName": "Fallout4\.esm",
    "refMemory": "[0-9A-F]{16}",
    "baseLastChangeModName": "ZephyrTweaks\.esp"
  \},
  "extraData": \[
    \{
      "text": "name: Wasteland Drifter",
      "filterFlag": 2
)");
        const std::regex expectedTail(
            R"(    \{
      "text": "memory: 0x[0-9A-F]+",
      "filterFlag": 2
    \}
  \],
  "hooks": \{
    "scrollMethodRan": true,
    "nameCallSite": "Wasteland Drifter"
  \},
  "log": \[
    "Zephyrlens: 010[01]00[01]0",
    "EXTRAINFO_ID=ID",
)");
        EXPECT_TRUE(std::regex_match(run.out.substr(0, firstLineEnd), expectedHead)) << run.out;
        constexpr std::string_view kFirstKeyLine = "\"EXTRAINFO_ID=ID\",\n";
        const std::size_t logStart = run.out.find(kFirstKeyLine, lastLine);
        ASSERT_NE(logStart, std::string::npos) << run.out;
        EXPECT_TRUE(std::regex_match(
            run.out.substr(lastLine, logStart + kFirstKeyLine.size() - lastLine), expectedTail))
            << run.out;
        EXPECT_TRUE(run.out.ends_with("\"\n  ],\n  \"invalidUtf8\": []\n}\n")) << run.out;
        // The console's opening, as the plugin's sink heard it (runtime 1.9.4's logs nothing).
        const bool logsEvents = std::string(runtime) == "1.10.26";
        EXPECT_EQ(std::regex_search(run.out, std::regex(R"(\n    "Console \| 1",\n    "pMenu: )"
                                                        R"([0-9A-F]{16}",?\n)")),
                  logsEvents)
            << run.out;
    }
}

// The JSON is UTF-8, each text as the console shows it; a text that is not UTF-8 shows U+FFFD
// there, and "invalidUtf8" gives its place and exact bytes.
TEST_F(ConsolePreviewTest, JsonIsUtf8AndGivesTheExactBytesOfWhatIsNot) {
    const std::string scenario = WriteFile("bytes.json", R"({
        "files": ["Fallout4.esm"],
        "forms": [{"id": "00000100", "type": "NPC_", "name": "Zo\u00eb \"Q\" \\ B"}],
        "references": [{"id": "00000200", "base": "00000100"}],
        "selected": "00000200"})");
    const std::string translation =
        WriteFile("t.ini", "[Translations]\nEXTRAINFO_NAME=Nom\xE9\x01\n");
    const PreviewRun run =
        RunPreview("--format json --log --scenario " + scenario + " --translation " + translation);

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"baseName\": \"Zo\xC3\xAB \\\"Q\\\" \\\\ B\""), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"text\": \"Nom\xEF\xBF\xBD\\u0001: Zo\xC3\xAB"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"EXTRAINFO_NAME=Nom\xEF\xBF\xBD\\u0001\""), std::string::npos)
        << run.out;
    // The name line, then the log's line of the key.
    EXPECT_NE(run.out.find(R"("invalidUtf8": [
    {
      "pointer": "/extraData/0/text",
      "bytes": "4E6F6DE9013A205A6FC3AB20225122205C2042"
    },
    {
      "pointer": "/log/4",
      "bytes": "4558545241494E464F5F4E414D453D4E6F6DE901"
    }
  ]
}
)"),
              std::string::npos)
        << run.out;
}

TEST_F(ConsolePreviewTest, TreeShowsTheAnswersForPeople) {
    const std::string scenario = WriteFile("none.json", R"({"files": ["Fallout4.esm"]})");
    const PreviewRun run = RunPreview("--scenario " + scenario);

    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "GetBaseData\n  (no answer)\nGetExtraData\n  (no answer)\nHooks\n  scroll method "
              "ran: yes\n  name call site: (nothing)\n");
}

// Labels from a file saved in code page 1252: the tree shows them, in the entries and in the
// log, as the console does, with U+FFFD where the bytes are not UTF-8, never the bytes
// themselves; the warning names the first broken text the console was handed and the first
// value of the file that shows other than written.
TEST_F(ConsolePreviewTest, TreeShowsBrokenTextsAsTheConsoleDoesAndWarnsOfTheFirst) {
    const std::string translation = WriteFile(
        "cp1252.ini", "[Translations]\nEXTRAINFO_NAME=N\xFCme\nEXTRAINFO_MOD=M\xF6\x64ul\n");
    const PreviewRun run = RunPreview("--log --translation " + translation);
    ASSERT_EQ(run.status, 0) << run.err;

    // Neither byte is ever part of UTF-8.
    EXPECT_EQ(run.out.find_first_of("\xFC\xF6"), std::string::npos) << run.out;
    const std::size_t extraData = run.out.find("GetExtraData\n");
    const std::size_t hooks = run.out.find("Hooks\n");
    const std::size_t log = run.out.find("Log\n");
    const std::size_t warning = run.out.find("warning: ");
    ASSERT_TRUE(extraData < hooks && hooks < log && log < warning) << run.out;
    const std::string entries = run.out.substr(extraData, hooks - extraData);
    const std::string logLines = run.out.substr(log, warning - log);
    EXPECT_TRUE(entries.starts_with("GetExtraData\n  N\xEF\xBF\xBDme: Wasteland Drifter\n"))
        << run.out;
    EXPECT_NE(entries.find("\n  M\xEF\xBF\xBD\x64ul: Fallout4.esm\n"), std::string::npos)
        << run.out;
    EXPECT_NE(logLines.find("\n  EXTRAINFO_NAME=N\xEF\xBF\xBDme\n  EXTRAINFO_MOD=M\xEF\xBF\xBD"
                            "dul\n"),
              std::string::npos)
        << run.out;

    // Each entry line holds one label, so the texts shown broken are its lines with U+FFFD.
    std::size_t brokenLines = 0;
    for (std::size_t at = 0; (at = entries.find("\xEF\xBF\xBD", at)) != std::string::npos;
         at = entries.find('\n', at)) {
        ++brokenLines;
    }
    ASSERT_GT(brokenLines, 1u) << run.out;
    EXPECT_EQ(run.out.substr(warning),
              "warning: " + std::to_string(brokenLines) +
                  " texts are not UTF-8 and would show broken in the console, the first at "
                  "GetExtraData result[0].text: \"N\xEF\xBF\xBDme: Wasteland Drifter\"; the "
                  "translation file has 2 values that would show other than written, the first "
                  "EXTRAINFO_NAME (line 2): \"N\xEF\xBF\xBDme\" for \"N\xC3\xBCme\" "
                  "(zephyrlens-console --check-translation says why)\n");
}

// The scenario's console answers "canScrollMouse": the game's scroll method runs only on a true
// answer; the patched call site gives the selected reference's display name.
TEST_F(ConsolePreviewTest, HooksFollowTheConsolesAnswer) {
    const struct {
        const char* answer;
        const char* scrollMethodRan;
    } cases[] = {
        {"false", "false"},
        {"true", "true"},
        {R"({"int": 0})", "false"},
        {R"({"number": "NaN"})", "true"},
        {R"({"number": "-0.0"})", "false"},
        {R"("untouched")", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string scenario = WriteFile("console.json", std::string(R"({
            "files": ["Fallout4.esm"],
            "forms": [{"id": "00000100", "type": "MISC", "name": "Pencil"}],
            "references": [{"id": "00000200", "base": "00000100"}],
            "selected": "00000200",
            "console": {"canScrollMouse": )") + c.answer + "}}");
        const PreviewRun run = RunPreview("--format json --scenario " + scenario);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string(R"("hooks": {
    "scrollMethodRan": )") + c.scrollMethodRan +
                               R"(,
    "nameCallSite": "Pencil"
  })"),
                  std::string::npos)
            << run.out;
    }
}

// Another game thread holds the selected actor's inventory list when the console asks, for
// reading or for writing: the preview prints, byte for byte, what it prints with the list free.
TEST_F(ConsolePreviewTest, HeldInventoryGivesTheAnswersOfAFreeOne) {
    const auto scenario = [this](const std::string& name, const std::string& lock) {
        return WriteFile(name, R"({
            "files": ["Fallout4.esm"],
            "forms": [{"id": "00020593", "type": "NPC_", "name": "Wasteland Drifter"},
                      {"id": "0001F669", "type": "WEAP", "name": "Pipe Pistol", "weaponType": 9,
                       "value": 40, "damage": [{"kind": 1, "amount": 18}]}],
            "references": [{"id": "0010C3F1", "base": "00020593",
                            "equipment": [{"slot": 0, "item": "0001F669"}],
                            "inventory": [{"item": "0001F669", "stacks": [{"equipped": true}]}],
                            "inventoryLock": )" +
                                   lock + R"(}],
            "selected": "0010C3F1"})");
    };
    const std::string free = scenario("free.json", R"("free")");
    const std::string reading =
        scenario("reading.json", R"({"heldFor": "reading", "milliseconds": 100})");
    const std::string writing =
        scenario("writing.json", R"({"heldFor": "writing", "milliseconds": 100})");
    for (const char* runtime : {"1.10.26", "1.9.4"}) {
        SCOPED_TRACE(runtime);
        const std::string arguments = std::string("--format json --log --runtime ") + runtime;
        const PreviewRun freeRun = RunPreview(arguments + " --scenario " + free);
        ASSERT_EQ(freeRun.status, 0) << freeRun.err;
        ASSERT_NE(freeRun.out.find("Pipe Pistol"), std::string::npos) << freeRun.out;
        for (const std::string& held : {reading, writing}) {
            SCOPED_TRACE(held);
            const PreviewRun run = RunPreview(arguments + " --scenario " + held);
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.out, freeRun.out);
        }
    }
}

}  // namespace

// The translator's check as a translator or a script runs it: the findings on standard output,
// the path as given, and an exit status that tells clean, findings and unreadable apart; the game
// is not started, so nothing else is printed.
TEST_F(ConsolePreviewTest, CheckTranslationReportsFindingsAndExitStatus) {
    const std::string templatePath = TemplatePath();
    const std::size_t templateKeys = testing_support::KeyLines(ReadFileBytes(templatePath)).size();
    ASSERT_NE(templateKeys, 0u) << "cannot read " << templatePath;
    const std::string typo = WriteFile("typo.ini", "; notes\r[Translations]\nEXTRAINFO_NAEM=nom\n");
    const std::string partial = WriteFile("partial.ini", "[Translations]\nEXTRAINFO_NAME=nom\n");
    fs::create_directories(folder_ / "folder.ini");
    const struct {
        const char* what;
        std::string arguments;
        int status;
        std::string outStart;
        std::size_t outLines;
        std::string err;
    } cases[] = {
        {"shipped template", "--check-translation " + templatePath, 0, "", 0, ""},
        {"findings", "--check-translation " + typo, 1,
         typo +
             ":1: line ends in a lone CR (carriage return without line feed): the game starts "
             "a new line there, where some editors show none\n" +
             typo + ":2: section [Translations] sets none of the " + std::to_string(templateKeys) +
             " keys: every label keeps its built-in text, as without this file\n" + typo +
             ":3: unknown key \"EXTRAINFO_NAEM\": the game ignores it (did you mean "
             "EXTRAINFO_NAME?)\n",
         3, ""},
        {"some keys", "--check-translation " + partial, 0,
         partial + ": translates 1 of the " + std::to_string(templateKeys) + " keys; the other " +
             std::to_string(templateKeys - 1) +
             " keep their built-in texts (--list-missing lists them)\n",
         1, ""},
        {"some keys, listing the others", "--check-translation " + partial + " --list-missing", 0,
         partial + ": translates 1 of the " + std::to_string(templateKeys) + " keys; the other " +
             std::to_string(templateKeys - 1) +
             " keep their built-in texts:\n"
             "EXTRAINFO_ID=ID\nEXTRAINFO_BASEID=baseID\nEXTRAINFO_TYPE=type\nEXTRAINFO_MOD=mod\n",
         templateKeys, ""},
        {"missing file", "--check-translation " + (folder_ / "absent.ini").string(), 2, "", 0,
         "zephyrlens-console: cannot read the translation file " +
             (folder_ / "absent.ini").string() + "\n"},
        {"folder", "--check-translation " + (folder_ / "folder.ini").string(), 2, "", 0,
         "zephyrlens-console: cannot read the translation file " +
             (folder_ / "folder.ini").string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PreviewRun run = RunPreview(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.out.substr(0, c.outStart.size()), c.outStart);
        EXPECT_EQ(static_cast<std::size_t>(std::count(run.out.begin(), run.out.end(), '\n')),
                  c.outLines)
            << run.out;
        EXPECT_EQ(run.err, c.err);
    }
    // Checking is all the run does: options for the game do not go with it.
    EXPECT_EQ(RunPreview("--check-translation " + templatePath + " --format json").status, 2);
    EXPECT_EQ(RunPreview("--list-missing").status, 2);
}

// A player's system passes a file without a UTF-16 mark through its code page: UTF-16 files show
// as written on every one, UTF-8 without a mark only where the code page gives its bytes back.
TEST_F(ConsolePreviewTest, CodePageChangesOnlyWhatTheSystemsReaderChanges) {
    const std::string folder = ZEPHYRLENS_TRANSLATIONS_DIR;
    for (const char* language : {"german", "russian", "chinese"}) {
        const std::string utf8 = folder + "/" + language + "_utf8.ini";
        const std::string utf16 = folder + "/" + language + "_utf16_mark.ini";
        // On a Western system both show as written, and so alike.
        const PreviewRun western = RunPreview("--log --translation " + utf8);
        ASSERT_EQ(western.status, 0) << western.err;
        EXPECT_EQ(western.out.find("warning"), std::string::npos) << western.out;
        for (const char* codePage : {"1252", "1250", "1251", "932", "950"}) {
            SCOPED_TRACE(std::string(language) + " on " + codePage);
            const std::string onCodePage = std::string("--log --code-page ") + codePage;
            const PreviewRun wide = RunPreview(onCodePage + " --translation " + utf16);
            ASSERT_EQ(wide.status, 0) << wide.err;
            EXPECT_EQ(wide.out, western.out);

            const PreviewRun narrow = RunPreview(onCodePage + " --translation " + utf8);
            ASSERT_EQ(narrow.status, 0) << narrow.err;
            // Changed where the check, told the same code page, finds what it changes: never on
            // a single-byte code page, and for the Cyrillic and Chinese texts on both that pair
            // bytes.
            const PreviewRun check =
                RunPreview("--check-translation " + utf8 + " --code-page " + codePage);
            const bool changed = narrow.out != western.out;
            EXPECT_EQ(check.status, changed ? 1 : 0) << check.out;
            EXPECT_EQ(narrow.out.find("\nwarning: ") != std::string::npos, changed) << narrow.out;
            const bool pairsBytes =
                std::string(codePage) == "932" || std::string(codePage) == "950";
            if (!pairsBytes || std::string(language) != "german") {
                EXPECT_EQ(changed, pairsBytes) << narrow.out;
            }
        }
    }
    const PreviewRun other = RunPreview("--code-page 437");
    EXPECT_EQ(other.status, 2);
    EXPECT_NE(other.err.find("--code-page"), std::string::npos) << other.err;
}

// Translations as translators save them. UTF-8 without a byte-order mark and UTF-16 with one
// reach the console as written. UTF-8 with a mark the game hands over in the system's code page,
// and a file saved in a legacy code page is not UTF-8: the console shows them broken, the preview
// ends with a warning saying so, and the check reports them.
TEST_F(ConsolePreviewTest, TranslationsShowAsWrittenInUtf8WithoutAMarkAndInUtf16) {
    const struct {
        const char* language;
        const char* line;  // a line of the built-in scenario under a label beyond ASCII
        const char* legacyFile;
    } languages[] = {
        {"german", "  H\xC3\xB6\x63hststufe: 40\n", "german_cp1252.ini"},
        {"russian", "  \xD0\xB8\xD0\xBC\xD1\x8F: Wasteland Drifter\n", "russian_cp1251.ini"},
        {"chinese", "  \xE5\x90\x8D\xE7\xA8\xB1: Wasteland Drifter\n", "chinese_cp950.ini"},
    };
    const std::string folder = ZEPHYRLENS_TRANSLATIONS_DIR;
    for (const auto& language : languages) {
        const std::string utf8 = folder + "/" + language.language + "_utf8.ini";
        for (const std::string& written :
             {utf8, folder + "/" + language.language + "_utf16_mark.ini"}) {
            for (const char* runtime : {"1.10.26", "1.9.4"}) {
                SCOPED_TRACE(written + " " + runtime);
                const PreviewRun run =
                    RunPreview("--runtime " + std::string(runtime) + " --translation " + written);
                ASSERT_EQ(run.status, 0) << run.err;
                EXPECT_NE(run.out.find(language.line), std::string::npos) << run.out;
                EXPECT_EQ(run.out.find("warning"), std::string::npos) << run.out;
            }
        }
        // Clean: at most notes on what systems whose code page pairs bytes do to it, and the
        // keys added to the template since the file was translated.
        const std::string untranslated = UntranslatedSummary(utf8);
        const PreviewRun check = RunPreview("--check-translation " + utf8);
        EXPECT_EQ(check.status, 0) << check.out;
        EXPECT_EQ(std::regex_replace(check.out,
                                     std::regex(".*: note: on a system with code page "
                                                "(932|950) .*\n"),
                                     ""),
                  untranslated);

        for (const std::string& broken : {std::string(language.language) + "_utf8_mark.ini",
                                          std::string(language.legacyFile)}) {
            SCOPED_TRACE(broken);
            const std::string file = folder + "/" + broken;
            const PreviewRun run = RunPreview("--translation " + file);
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string shown = run.out.substr(0, run.out.find("\nwarning: ") + 1);
            EXPECT_EQ(shown.find(language.line), std::string::npos) << run.out;
            // One warning, the last line.
            ASSERT_NE(shown.size(), run.out.size()) << run.out;
            EXPECT_EQ(std::count(run.out.begin() + static_cast<std::ptrdiff_t>(shown.size()),
                                 run.out.end(), '\n'),
                      1)
                << run.out;
            const PreviewRun check = RunPreview("--check-translation " + file);
            EXPECT_EQ(check.status, 1) << check.out;
            EXPECT_TRUE(check.out.find("byte-order mark on a file with characters outside ASCII") !=
                            std::string::npos ||
                        check.out.find("is not UTF-8, which the console reads") !=
                            std::string::npos)
                << check.out;
        }
    }
}

// --version gives the preview's version, the main build's, and each build it loads as the plugin
// itself reports it: the version at the head of its log, packed as the extender packs versions
// (major, minor, build in bits 4 to 15, sub-build in the low four).
TEST_F(ConsolePreviewTest, VersionNamesEachBuildAsItsPluginReportsIt) {
    std::vector<std::string> builds;
    std::string mainBuild;
    for (const char* runtime : {"1.10.26", "1.9.4"}) {
        SCOPED_TRACE(runtime);
        const PreviewRun run = RunPreview(std::string("--log --runtime ") + runtime);
        ASSERT_EQ(run.status, 0) << run.err;
        std::smatch logged;
        ASSERT_TRUE(
            std::regex_search(run.out, logged, std::regex("\nLog\n  Zephyrlens: ([0-9A-F]{8})\n")))
            << run.out;
        const unsigned long packed = std::stoul(logged[1], nullptr, 16);
        const std::string plugin =
            std::to_string(packed >> 24) + "." + std::to_string((packed >> 16) & 0xFF) + "." +
            std::to_string((packed >> 4) & 0xFFF) + "." + std::to_string(packed & 0xF);
        builds.push_back("plugin " + plugin + " for game version " + runtime);
        if (mainBuild.empty()) {
            mainBuild = plugin;
        }
    }
    const PreviewRun version = RunPreview("--version");
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out,
              "zephyrlens-console " + mainBuild + " (" + builds[0] + ", " + builds[1] + ")\n");
    EXPECT_EQ(version.err, "");

    const PreviewRun help = RunPreview("--help");
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_NE(help.out.find("\n  --version "), std::string::npos) << help.out;
}
