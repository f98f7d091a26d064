# The shipped DLLs of a MinGW GCC build, made by Clang and LLD so that each has its PDB (GNU ld
# writes none): a build of src/ alone with cmake/clang-mingw-w64-x86_64.cmake, run as a step of
# this build, puts them into this tree's runtime-<runtime>/ folders. The simulated game and the
# tests stay GCC-built here: the game's image needs its GNU ld script.
include_guard(GLOBAL)
include(ExternalProject)

function(zephyrlens_add_pdb_dlls_build)
    set(byproducts "")
    foreach(tag IN LISTS ZEPHYRLENS_VARIANTS)
        set(dir "${CMAKE_BINARY_DIR}/runtime-${ZEPHYRLENS_VARIANT_${tag}_RUNTIME}")
        list(APPEND byproducts "${dir}/Zephyrlens.dll" "${dir}/Zephyrlens.pdb")
    endforeach()
    ExternalProject_Add(zephyrlens_pdb_dlls
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${CMAKE_BINARY_DIR}/pdb-dlls"
        CMAKE_GENERATOR "${CMAKE_GENERATOR}"
        CMAKE_ARGS
            "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/clang-mingw-w64-x86_64.cmake"
            "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
            -DZEPHYRLENS_BUILD_SIM=OFF
            -DBUILD_TESTING=OFF
            "-DZEPHYRLENS_WARNINGS_AS_ERRORS=${ZEPHYRLENS_WARNINGS_AS_ERRORS}"
            "-DZEPHYRLENS_MODULE_DIR=${CMAKE_BINARY_DIR}"
        INSTALL_COMMAND ""
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${byproducts})
endfunction()
