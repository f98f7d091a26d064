/*
 * Answers questions about a form type: its four-letter signature, where its full-name component
 * lies and how many bytes an object of it needs. The signature table drives the first, since a
 * signature's position is its type number, and lookups run in both directions over it. The two
 * lists of kinds with a full name are built from the same table at compile time, so they follow
 * its numbering. The functions keep no state and can be called in any order.
 */
#include "world/world_form_kinds.h"

#include <algorithm>
#include <array>

#include "game_numbers.h"
#include "host/layouts/files.h"
#include "host/layouts/references.h"

namespace sim {

using namespace game_numbers;

namespace {

// The game's record signatures, ten to a line, indexed by form type.
// clang-format off
constexpr auto kSignatures = std::to_array<std::string_view>({
    /*   0 */ "NONE", "TES4", "GRUP", "GMST", "KYWD", "LCRT", "AACT", "TRNS", "CMPO", "TXST",
    /*  10 */ "MICN", "GLOB", "DMGT", "CLAS", "FACT", "HDPT", "EYES", "RACE", "SOUN", "ASPC",
    /*  20 */ "SKIL", "MGEF", "SCPT", "LTEX", "ENCH", "SPEL", "SCRL", "ACTI", "TACT", "ARMO",
    /*  30 */ "BOOK", "CONT", "DOOR", "INGR", "LIGH", "MISC", "STAT", "SCOL", "MSTT", "GRAS",
    /*  40 */ "TREE", "FLOR", "FURN", "WEAP", "AMMO", "NPC_", "LVLN", "KEYM", "ALCH", "IDLM",
    /*  50 */ "NOTE", "PROJ", "HAZD", "BNDS", "SLGM", "TERM", "LVLI", "WTHR", "CLMT", "SPGD",
    /*  60 */ "RFCT", "REGN", "NAVI", "CELL", "REFR", "ACHR", "PMIS", "PARW", "PGRE", "PBEA",
    /*  70 */ "PFLA", "PCON", "PBAR", "PHZD", "WRLD", "LAND", "NAVM", "TLOD", "DIAL", "INFO",
    /*  80 */ "QUST", "IDLE", "PACK", "CSTY", "LSCR", "LVSP", "ANIO", "WATR", "EFSH", "TOFT",
    /*  90 */ "EXPL", "DEBR", "IMGS", "IMAD", "FLST", "PERK", "BPTD", "ADDN", "AVIF", "CAMS",
    /* 100 */ "CPTH", "VTYP", "MATT", "IPCT", "IPDS", "ARMA", "ECZN", "LCTN", "MESG", "RGDL",
    /* 110 */ "DOBJ", "DFOB", "LGTM", "MUSC", "FSTP", "FSTS", "SMBN", "SMQN", "SMEN", "DLBR",
    /* 120 */ "MUST", "DLVW", "WOOP", "SHOU", "EQUP", "RELA", "SCEN", "ASTP", "OTFT", "ARTO",
    /* 130 */ "MATO", "MOVT", "SNDR", "DUAL", "SNCT", "SOPM", "COLL", "CLFM", "REVB", "PKIN",
    /* 140 */ "RFGP", "AMDL", "LAYR", "COBJ", "OMOD", "MSWP", "ZOOM", "INNR", "KSSM", "AECH",
    /* 150 */ "SCCO", "AORU", "SCSN", "STAG", "NOCM", "LENS", "LSPR", "GDRY", "OVIS"
});
// clang-format on

// A signature's type, at compile time: a misspelt one does not compile.
consteval std::uint8_t TypeOf(std::string_view signature) {
    const auto found = std::find(kSignatures.begin(), kSignatures.end(), signature);
    if (found == kSignatures.end()) {
        // Reaching a throw while the compiler evaluates the call is an error, and that is what
        // rejects an unknown signature. Nothing is thrown at run time.
        throw "unknown record signature";
    }
    // The distance from the start is the type: "WEAP" is the fourth entry of the row starting at
    // 40, so it gives 43. The table's 159 entries fit in eight bits.
    return static_cast<std::uint8_t>(found - kSignatures.begin());
}

// Kinds with a full-name component whose place no known layout gives. Our own choice: right
// after the bound-object data (0x68) in objects that can be placed, right after the form (0x20)
// in the others.
constexpr std::size_t kBoundObjectFullNameAt = 0x68;
constexpr std::size_t kOtherFullNameAt = 0x20;
constexpr std::array kBoundObjectsWithFullName = {
    TypeOf("ACTI"), TypeOf("TACT"), TypeOf("BOOK"), TypeOf("CONT"), TypeOf("DOOR"), TypeOf("LIGH"),
    TypeOf("MISC"), TypeOf("MSTT"), TypeOf("FURN"), TypeOf("KEYM"), TypeOf("NOTE"), TypeOf("PROJ"),
    TypeOf("HAZD"), TypeOf("TERM"), TypeOf("FLOR"), TypeOf("TREE"), TypeOf("EXPL"), TypeOf("CMPO"),
};
// A kind belongs in one list only. FullNameOffset searches the bound objects first, so a kind
// entered in both would get 0x68 and this entry would have no effect.
constexpr std::array kOtherFormsWithFullName = {
    TypeOf("CLAS"), TypeOf("EYES"), TypeOf("HDPT"), TypeOf("QUST"),
    TypeOf("DIAL"), TypeOf("MESG"), TypeOf("OMOD"),
};

// Takes the list as auto because the two arrays differ in length and so in type.
constexpr bool Contains(const auto& types, host::FormType type) {
    return std::find(types.begin(), types.end(), static_cast<std::uint8_t>(type)) != types.end();
}

// Kinds the layouts do not declare in full still get room for every component the plugin may
// look for at a fixed offset; the armour's keywords lie furthest out.
constexpr std::size_t kMinimumFormSize = 0x300;
// Stops the build if the armour's keyword component would end beyond the minimum size, so a layout
// change there cannot silently outgrow the room given to forms.
static_assert(kMinimumFormSize >= host::keywords_at::kArmor + sizeof(host::KeywordComponent));

}  // namespace

// Types from 159 up give an empty view instead of reading past the table.
std::string_view FormTypeSignature(std::uint8_t type) {
    return type < kSignatures.size() ? kSignatures[type] : std::string_view();
}

// The match is exact, including case. On failure *type keeps its old value, so callers must look
// at the result first. "NONE" is an entry like the others and succeeds with type 0.
bool ParseFormTypeSignature(std::string_view signature, std::uint8_t* type) {
    const auto found = std::find(kSignatures.begin(), kSignatures.end(), signature);
    if (found == kSignatures.end()) {
        return false;
    }
    *type = static_cast<std::uint8_t>(found - kSignatures.begin());
    return true;
}

std::size_t FormTypeCount() {
    return kSignatures.size();
}

// Takes 32 bits so that a large number is judged whole: 299 is refused here, while cut to eight
// bits it would be 43 and pass. Type 0 counts as known.
bool IsKnownFormType(std::uint32_t type) {
    return type < kSignatures.size();
}

bool IsMagicItemType(host::FormType type) {
    switch (type) {
        case form_type::kEnchantment:
        case form_type::kSpell:
        case form_type::kScroll:
        case form_type::kIngredient:
        case form_type::kPotion:
            return true;
        default:
            return false;
    }
}

// Gives the offset of the full-name component inside the object, not of the string within it.
// Kinds with a layout of their own are settled first, then the two lists are tried: "ACTI" ends at
// 0x68 and "QUST" at 0x20. A kind found nowhere, such as "STAT", gives no value, which callers
// must tell apart from an offset.
std::optional<std::size_t> FullNameOffset(host::FormType type) {
    namespace at = host::full_name_at;
    if (IsMagicItemType(type)) {
        return at::kMagicItem;
    }
    switch (type) {
        case form_type::kNpc:
            return at::kNpc;
        case form_type::kRace:
            return at::kRace;
        case form_type::kCell:
            return at::kCell;
        case form_type::kLocation:
            return at::kLocation;
        case form_type::kWorldspace:
            return at::kWorldspace;
        case form_type::kPerk:
            return at::kPerk;
        case form_type::kFaction:
            return at::kFaction;
        case form_type::kMagicEffect:
            return at::kMagicEffect;
        case form_type::kWeapon:
            return at::kWeapon;
        case form_type::kArmor:
            return at::kArmor;
        case form_type::kAmmunition:
            return at::kAmmunition;
        case form_type::kActorValue:  // the layout puts its name at 0x28
            // The layout gives the place of the name itself, so the name's position inside a
            // component is taken off to get the component's start, matching what the other cases
            // return.
            return offsetof(host::ActorValueInfo, fullName) - host::kFullNameInComponent;
        default:
            break;
    }
    if (Contains(kBoundObjectsWithFullName, type)) {
        return kBoundObjectFullNameAt;
    }
    if (Contains(kOtherFormsWithFullName, type)) {
        return kOtherFullNameAt;
    }
    return std::nullopt;
}

// References and actors return their exact size at once. Every other kind goes through the minimum
// at the end, so a new case should set declared and break unless it is meant to skip that.
std::size_t FormAllocationSize(host::FormType type) {
    std::size_t declared = 0;
    switch (type) {
        case form_type::kReference:
            return sizeof(host::Reference);
        case form_type::kActor:
            return sizeof(host::Actor);
        case form_type::kNpc:
            declared = sizeof(host::Npc);
            break;
        case form_type::kWeapon:
            declared = sizeof(host::Weapon);
            break;
        case form_type::kArmor:
            declared = sizeof(host::Armor);
            break;
        case form_type::kAmmunition:
            declared = sizeof(host::Ammunition);
            break;
        case form_type::kMagicEffect:
            declared = sizeof(host::MagicEffect);
            break;
        case form_type::kSpell:
            declared = sizeof(host::Spell);
            break;
        case form_type::kFaction:
            declared = sizeof(host::Faction);
            break;
        case form_type::kRace:
            declared = sizeof(host::Race);
            break;
        case form_type::kCell:
            declared = sizeof(host::Cell);
            break;
        case form_type::kWorldspace:
            declared = sizeof(host::Worldspace);
            break;
        case form_type::kEncounterZone:
            declared = sizeof(host::EncounterZone);
            break;
        case form_type::kLocation:
            declared = sizeof(host::Location);
            break;
        case form_type::kActorValue:
            declared = sizeof(host::ActorValueInfo);
            break;
        default:
            break;
    }
    // A kind with no case still has declared at 0 and gets 0x300 bytes. A layout of 0x100 would
    // also be raised to 0x300, while one of 0x400 would keep its size. Without the minimum, a
    // component looked up at a fixed offset could lie beyond a small object's end.
    return std::max(declared, kMinimumFormSize);
}

}  // namespace sim
