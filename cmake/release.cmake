# What a Windows build adds around each plugin DLL: its version resource and its release archive.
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

# Zephyrlens-<version>-runtime-<runtime>.zip, rooted at the game's Data folder:
# F4SE/Plugins/Zephyrlens.dll and the translation template. Built by the `release` target.
function(zephyrlens_add_release_archive module runtime version)
    set(archive "${ZEPHYRLENS_RELEASE_DIR}/Zephyrlens-${version}-runtime-${runtime}.zip")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/release-${runtime}")
    set(plugins "${stage}/F4SE/Plugins")
    set(template "${PROJECT_SOURCE_DIR}/dist/Zephyrlens_Translation.ini")
    # Fixed entry order and modification times (TZ pins the DOS times). The extended-time field
    # still carries the staged copies' access and change times.
    add_custom_command(
        OUTPUT "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${plugins}" "${ZEPHYRLENS_RELEASE_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${module}>" "${template}" "${plugins}"
        COMMAND "${CMAKE_COMMAND}" -E rm -f "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E chdir "${stage}"
                "${CMAKE_COMMAND}" -E env TZ=UTC
                "${CMAKE_COMMAND}" -E tar cf "${archive}" --format=zip
                "--mtime=2000-01-01 00:00:00 UTC"
                F4SE/Plugins/Zephyrlens.dll F4SE/Plugins/Zephyrlens_Translation.ini
        DEPENDS ${module} "${template}"
        COMMENT "Packing ${archive}"
        VERBATIM)
    add_custom_target(${module}_release DEPENDS "${archive}")
    if(NOT TARGET release)
        add_custom_target(release)
    endif()
    add_dependencies(release ${module}_release)
endfunction()
