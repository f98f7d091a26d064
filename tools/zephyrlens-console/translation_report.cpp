// The check's output for people: a line per finding, then how much of the label table the file
// translates.

#include <algorithm>

#include "labels/translations.h"
#include "translation_check.h"
#include "translation_text.h"

namespace preview {

std::string RenderFindings(const std::string& path,
                           const std::vector<TranslationFinding>& findings) {
    std::string out;
    for (const TranslationFinding& finding : findings) {
        // Appended piece by piece: a concatenated temporary makes GCC 12 warn of an overlap
        // that cannot happen (-Wrestrict).
        out += path;
        if (finding.line != 0) {
            out += ':';
            out += std::to_string(finding.line);
        }
        out += finding.note ? ": note: " : ": ";
        out += finding.message;
        out += '\n';
    }
    return out;
}

std::string RenderUntranslated(const std::string& path,
                               const std::vector<std::size_t>& untranslated, bool listMissing) {
    const std::size_t kept = untranslated.size();
    const std::size_t translated = labels::kTranslationKeyCount - kept;
    // A file that translates no key has a finding that says why.
    if (kept == 0 || (translated == 0 && !listMissing)) {
        return {};
    }
    std::string out = path;
    out += ": translates ";
    out += translated == 0 ? "none" : std::to_string(translated);
    out += " of the ";
    out += std::to_string(labels::kTranslationKeyCount);
    out += " keys; ";
    if (translated == 0) {
        out += "all keep their built-in texts";
    } else if (kept == 1) {
        out += "the other one keeps its built-in text";
    } else {
        out += "the other ";
        out += std::to_string(kept);
        out += " keep their built-in texts";
    }
    if (!listMissing) {
        out += " (";
        out += kListMissingOption;
        out += kept == 1 ? " lists it)\n" : " lists them)\n";
        return out;
    }
    out += ":\n";
    // As the template has them, to be copied into the file.
    for (const std::size_t key : untranslated) {
        const labels::TranslationKey& entry = labels::TranslationKeys()[key];
        out += entry.key;
        out += '=';
        out += Utf8FromAnsi(entry.builtInText);
        out += '\n';
    }
    return out;
}

std::string RenderTranslationCheck(const std::string& path, const TranslationCheckResult& result,
                                   const TranslationCheckOptions& options) {
    return RenderFindings(path, result.findings) +
           RenderUntranslated(path, result.untranslated, options.listMissing);
}

int RunTranslationCheck(const std::string& path, std::ostream& out, std::ostream& err,
                        const TranslationCheckOptions& options) {
    const std::optional<std::string> bytes = ReadTranslationFile(path);
    if (!bytes) {
        err << "zephyrlens-console: cannot read the translation file " << path << "\n";
        return kTranslationUnreadable;
    }
    const TranslationCheckResult result = CheckTranslationFile(*bytes, options.codePage);
    out << RenderTranslationCheck(path, result, options);
    const bool clean = std::all_of(result.findings.begin(), result.findings.end(),
                                   [](const TranslationFinding& finding) { return finding.note; });
    return clean ? kTranslationClean : kTranslationHasFindings;
}

}  // namespace preview
