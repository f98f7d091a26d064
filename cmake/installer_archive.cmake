# The installer archive for mod managers that read FOMOD installers: both builds, each in a folder
# of its own, the translation template once, and fomod/ with the page that has the player pick the
# build of their game runtime.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

# Sets `out_var` to the first runtime after `runtime` (1.10.26 -> 1.10.27): the installer's
# defaults ask "at least this version" only, so "exactly 1.10.26" is "at least 1.10.26 and not at
# least 1.10.27".
function(zephyrlens_runtime_after out_var runtime)
    string(REGEX MATCH "^(.*)\\.([0-9]+)$" matched "${runtime}")
    math(EXPR last "${CMAKE_MATCH_2} + 1")
    set(${out_var} "${CMAKE_MATCH_1}.${last}" PARENT_SCOPE)
endfunction()

# Zephyrlens-<main build's version>-installer.zip, built by the `release` target from the modules
# of the variants `main_tag` and `older_tag` (their runtime and plugin version come from
# ZEPHYRLENS_VARIANT_<tag>_RUNTIME and ..._PLUGIN_VERSION):
#   fomod/info.xml, fomod/ModuleConfig.xml        from dist/fomod/*.xml.in
#   common/F4SE/Plugins/Zephyrlens_Translation.ini installed with either build
#   runtime-<runtime>/F4SE/Plugins/Zephyrlens.dll  one folder per build, rooted at Data, each
#   runtime-<runtime>/F4SE/Plugins/Zephyrlens.pdb  DLL with its PDB
function(zephyrlens_add_installer_archive main_tag older_tag)
    if(ARGC GREATER 2)
        message(FATAL_ERROR "The installer's page offers two builds, not ${ARGC}: add the others "
                            "to dist/fomod/ModuleConfig.xml.in")
    endif()
    set(roles MAIN OLDER)
    set(tags ${main_tag} ${older_tag})
    foreach(role tag IN ZIP_LISTS roles tags)
        set(runtime "${ZEPHYRLENS_VARIANT_${tag}_RUNTIME}")
        set(ZEPHYRLENS_${role}_RUNTIME "${runtime}")
        set(ZEPHYRLENS_${role}_VERSION "${ZEPHYRLENS_VARIANT_${tag}_PLUGIN_VERSION}")
        zephyrlens_runtime_after(ZEPHYRLENS_${role}_RUNTIME_AFTER "${runtime}")
    endforeach()
    if(NOT ZEPHYRLENS_MAIN_RUNTIME VERSION_GREATER ZEPHYRLENS_OLDER_RUNTIME)
        message(FATAL_ERROR "The installer's main build (${ZEPHYRLENS_MAIN_RUNTIME}) must be for "
                            "a later runtime than its older build (${ZEPHYRLENS_OLDER_RUNTIME})")
    endif()

    set(fomod "${CMAKE_CURRENT_BINARY_DIR}/fomod")
    set(xml_files "${fomod}/info.xml" "${fomod}/ModuleConfig.xml")
    foreach(name info ModuleConfig)
        configure_file("${PROJECT_SOURCE_DIR}/dist/fomod/${name}.xml.in" "${fomod}/${name}.xml"
                       @ONLY)
    endforeach()

    set(plugins F4SE/Plugins)
    set(template "${PROJECT_SOURCE_DIR}/dist/Zephyrlens_Translation.ini")
    set(archive "${ZEPHYRLENS_RELEASE_DIR}/Zephyrlens-${ZEPHYRLENS_MAIN_VERSION}-installer.zip")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/release-installer")
    set(copy_builds "")
    set(entries fomod/info.xml fomod/ModuleConfig.xml common/${plugins}/Zephyrlens_Translation.ini)
    set(modules "")
    foreach(tag IN ITEMS ${main_tag} ${older_tag})
        set(module zephyrlens_plugin_${tag})
        zephyrlens_module_folder(dir ${tag})
        set(built "${dir}/Zephyrlens.dll" "${dir}/Zephyrlens.pdb")
        set(folder "runtime-${ZEPHYRLENS_VARIANT_${tag}_RUNTIME}/${plugins}")
        list(APPEND copy_builds
             COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${folder}"
             COMMAND "${CMAKE_COMMAND}" -E copy ${built} "${stage}/${folder}")
        list(APPEND entries "${folder}/Zephyrlens.dll" "${folder}/Zephyrlens.pdb")
        list(APPEND modules ${module} ${built})
    endforeach()
    zephyrlens_zip_commands(pack "${archive}" "${stage}" ${entries})
    add_custom_command(
        OUTPUT "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/fomod" "${stage}/common/${plugins}"
                "${ZEPHYRLENS_RELEASE_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E copy ${xml_files} "${stage}/fomod"
        COMMAND "${CMAKE_COMMAND}" -E copy "${template}" "${stage}/common/${plugins}"
        ${copy_builds}
        ${pack}
        DEPENDS ${modules} "${template}" ${xml_files}
        COMMENT "Packing ${archive}"
        VERBATIM)

    add_custom_target(zephyrlens_installer_release DEPENDS "${archive}")
    if(NOT TARGET release)
        add_custom_target(release)
    endif()
    add_dependencies(release zephyrlens_installer_release)
endfunction()
