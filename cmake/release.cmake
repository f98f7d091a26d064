# What a Windows build adds around each plugin DLL: its version resource, its PDB, and its release
# archives (installer_archive.cmake packs both DLLs into one more, for mod managers).
include_guard(GLOBAL)

set(ZEPHYRLENS_RELEASE_DIR "${CMAKE_BINARY_DIR}/release" CACHE PATH
    "Folder that receives the release archives")

# Compiles plugin/zephyrlens.rc into `module` with the version and runtime of its variant.
function(zephyrlens_add_version_resource module runtime version)
    string(REPLACE "." "," ZEPHYRLENS_RC_VERSION_NUMBERS "${version}")
    set(ZEPHYRLENS_RC_VERSION "${version}")
    set(ZEPHYRLENS_RC_RUNTIME "${runtime}")
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/version-${runtime}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/zephyrlens_version.h.in"
                   "${dir}/zephyrlens_version.h" @ONLY)
    set(rc "${PROJECT_SOURCE_DIR}/src/plugin/zephyrlens.rc")
    target_sources(${module} PRIVATE "${rc}")
    # The resource compiler reports no header dependencies.
    set_property(SOURCE "${rc}" APPEND PROPERTY OBJECT_DEPENDS "${dir}/zephyrlens_version.h")
    target_include_directories(${module} PRIVATE "${dir}")
endfunction()

# The neutral folder that the DLLs' debug information names in place of the source folder, so the
# PDB is the same from any checkout.
set(ZEPHYRLENS_NEUTRAL_SOURCE_DIR "C:/zephyrlens")

# Links `module` with LLD into a DLL with its PDB beside it in `dir` (Zephyrlens.pdb): the DLL's
# debug entry names the PDB by its file name alone, the sources are named under the neutral
# folder, and the same inputs give the same DLL and PDB. Then the DWARF sections that MinGW's own
# libraries bring along are stripped from the DLL, with its symbol table: the loader needs only
# the export table, and the symbol readers the PDB. `module` and its `core` library are compiled
# with debug information whatever the build type; the code is the same.
function(zephyrlens_write_pdb module core dir)
    find_program(ZEPHYRLENS_LLVM_OBJCOPY NAMES llvm-objcopy llvm-objcopy-14 REQUIRED)
    set(neutral "${ZEPHYRLENS_NEUTRAL_SOURCE_DIR}")
    foreach(target IN ITEMS ${module} ${core})
        target_compile_options(${target} PRIVATE -g -gcodeview
            "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=${neutral}"
            "-ffile-prefix-map=${CMAKE_BINARY_DIR}=${neutral}/build")
    endforeach()
    set(pdb "${dir}/Zephyrlens.pdb")
    # The map, for tests only, names each function's address as the linker placed it.
    target_link_options(${module} PRIVATE -fuse-ld=lld "LINKER:--pdb=${pdb}"
                        "LINKER:-Xlink=/pdbaltpath:%_PDB%" "LINKER:-Xlink=/Brepro"
                        "LINKER:--no-insert-timestamp" "LINKER:-Map=${dir}/Zephyrlens.map"
                        "LINKER:-Xlink=/pdbsourcepath:${neutral}/build")
    add_custom_command(
        TARGET ${module} POST_BUILD
        COMMAND "${ZEPHYRLENS_LLVM_OBJCOPY}" --strip-all "$<TARGET_FILE:${module}>"
        BYPRODUCTS "${pdb}" "${dir}/Zephyrlens.map"
        VERBATIM)
endfunction()

# The commands that pack `files`, relative to `stage`, into `archive`, into `out_var`: a fixed entry
# order and modification times (TZ pins the DOS times). The extended-time field still carries the
# staged copies' access and change times.
function(zephyrlens_zip_commands out_var archive stage)
    set(${out_var}
        COMMAND "${CMAKE_COMMAND}" -E rm -f "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E chdir "${stage}"
                "${CMAKE_COMMAND}" -E env TZ=UTC
                "${CMAKE_COMMAND}" -E tar cf "${archive}" --format=zip
                "--mtime=2000-01-01 00:00:00 UTC" ${ARGN}
        PARENT_SCOPE)
endfunction()

# Zephyrlens-<version>-runtime-<runtime>.zip, rooted at the game's Data folder:
# F4SE/Plugins/Zephyrlens.dll, its PDB beside it, where the crash loggers' symbol reader looks,
# and the translation template. `dir` holds the module's DLL and PDB. Built by the `release`
# target.
function(zephyrlens_add_release_archive module runtime version dir)
    set(name "Zephyrlens-${version}-runtime-${runtime}")
    set(plugins F4SE/Plugins)
    set(template "${PROJECT_SOURCE_DIR}/dist/Zephyrlens_Translation.ini")
    set(built "${dir}/Zephyrlens.dll" "${dir}/Zephyrlens.pdb")

    set(archive "${ZEPHYRLENS_RELEASE_DIR}/${name}.zip")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/release-${runtime}")
    zephyrlens_zip_commands(pack "${archive}" "${stage}" ${plugins}/Zephyrlens.dll
                            ${plugins}/Zephyrlens.pdb ${plugins}/Zephyrlens_Translation.ini)
    add_custom_command(
        OUTPUT "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${plugins}"
                "${ZEPHYRLENS_RELEASE_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E copy ${built} "${template}" "${stage}/${plugins}"
        ${pack}
        DEPENDS ${module} ${built} "${template}"
        COMMENT "Packing ${archive}"
        VERBATIM)

    add_custom_target(${module}_release DEPENDS "${archive}")
    if(NOT TARGET release)
        add_custom_target(release)
    endif()
    add_dependencies(release ${module}_release)
endfunction()
