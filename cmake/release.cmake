# What a Windows build adds around each plugin DLL: its version resource, its symbols split off
# into a file of their own, and its release archives (installer_archive.cmake packs both DLLs
# into one more, for mod managers).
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

# Right after linking, moves the debug sections of `module` into <dll>.debug beside it and leaves
# the DLL without them, carrying a debug link (the symbols file's name and checksum) instead.
# The DLL in the build folder is then the one that ships, so the wine runs load exactly that one.
# The COFF symbol table goes to the symbols file too: the loader needs only the export table.
# `module` and its `core` library are compiled with debug information whatever the build type,
# so the symbols file turns a crash address into a function and a line; the code is the same.
function(zephyrlens_split_debug_symbols module core)
    if(NOT CMAKE_OBJCOPY OR NOT EXISTS "${CMAKE_OBJCOPY}")
        message(FATAL_ERROR "No objcopy for this toolchain (CMAKE_OBJCOPY is '${CMAKE_OBJCOPY}'); "
                            "it splits the symbols off the shipped DLLs. Install MinGW-w64's "
                            "binutils or set CMAKE_OBJCOPY.")
    endif()
    target_compile_options(${module} PRIVATE -g)
    target_compile_options(${core} PRIVATE -g)
    # By its properties, not $<TARGET_FILE>: a by-product may not name a target's file that way.
    get_target_property(dir ${module} LIBRARY_OUTPUT_DIRECTORY)
    get_target_property(name ${module} OUTPUT_NAME)
    set(dll "${dir}/${name}${CMAKE_SHARED_MODULE_SUFFIX}")
    add_custom_command(
        TARGET ${module} POST_BUILD
        COMMAND "${CMAKE_OBJCOPY}" --only-keep-debug "${dll}" "${dll}.debug"
        COMMAND "${CMAKE_OBJCOPY}" --strip-all "--add-gnu-debuglink=${dll}.debug" "${dll}"
        BYPRODUCTS "${dll}.debug"
        COMMENT "Splitting the symbols off ${dll}"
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
# F4SE/Plugins/Zephyrlens.dll and the translation template. With MinGW, beside it
# Zephyrlens-<version>-runtime-<runtime>-symbols.zip holds F4SE/Plugins/Zephyrlens.dll.debug, so
# both unpacked into one folder put the symbols file where debuggers follow the debug link to.
# Built by the `release` target.
function(zephyrlens_add_release_archive module runtime version)
    set(name "Zephyrlens-${version}-runtime-${runtime}")
    set(plugins F4SE/Plugins)
    set(template "${PROJECT_SOURCE_DIR}/dist/Zephyrlens_Translation.ini")

    set(archive "${ZEPHYRLENS_RELEASE_DIR}/${name}.zip")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/release-${runtime}")
    zephyrlens_zip_commands(pack "${archive}" "${stage}"
                            ${plugins}/Zephyrlens.dll ${plugins}/Zephyrlens_Translation.ini)
    add_custom_command(
        OUTPUT "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${plugins}"
                "${ZEPHYRLENS_RELEASE_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${module}>" "${template}"
                "${stage}/${plugins}"
        ${pack}
        DEPENDS ${module} "${template}"
        COMMENT "Packing ${archive}"
        VERBATIM)
    set(archives "${archive}")

    if(MINGW)
        set(symbols_archive "${ZEPHYRLENS_RELEASE_DIR}/${name}-symbols.zip")
        set(symbols_stage "${CMAKE_CURRENT_BINARY_DIR}/release-${runtime}-symbols")
        zephyrlens_zip_commands(pack "${symbols_archive}" "${symbols_stage}"
                                ${plugins}/Zephyrlens.dll.debug)
        add_custom_command(
            OUTPUT "${symbols_archive}"
            COMMAND "${CMAKE_COMMAND}" -E rm -rf "${symbols_stage}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${symbols_stage}/${plugins}"
                    "${ZEPHYRLENS_RELEASE_DIR}"
            COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${module}>.debug"
                    "${symbols_stage}/${plugins}"
            ${pack}
            DEPENDS ${module}
            COMMENT "Packing ${symbols_archive}"
            VERBATIM)
        list(APPEND archives "${symbols_archive}")
    endif()

    add_custom_target(${module}_release DEPENDS ${archives})
    if(NOT TARGET release)
        add_custom_target(release)
    endif()
    add_dependencies(release ${module}_release)
endfunction()
