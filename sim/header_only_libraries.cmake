# nlohmann-json and CLI11 for a cross build: header-only, installed for the build machine. Its
# include folder also holds its own C library's headers, which must not reach the cross compiler,
# so each library's folder alone is linked into the build tree and offered from there.

set(ZEPHYRLENS_CROSS_HEADERS "${CMAKE_BINARY_DIR}/build-machine-headers")

function(zephyrlens_header_only_library target header folder)
    find_path(ZEPHYRLENS_${folder}_INCLUDE_DIR "${header}" NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    file(MAKE_DIRECTORY "${ZEPHYRLENS_CROSS_HEADERS}")
    file(CREATE_LINK "${ZEPHYRLENS_${folder}_INCLUDE_DIR}/${folder}"
         "${ZEPHYRLENS_CROSS_HEADERS}/${folder}" SYMBOLIC)
    add_library(${target} INTERFACE IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES
        INTERFACE_INCLUDE_DIRECTORIES "${ZEPHYRLENS_CROSS_HEADERS}")
endfunction()

zephyrlens_header_only_library(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann)
zephyrlens_header_only_library(CLI11::CLI11 CLI/CLI.hpp CLI)
