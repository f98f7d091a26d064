# The translator's kit: the Windows console preview with what it runs on a Windows machine that
# has nothing installed, so that translators check and preview their files on their own system,
# whose profile reader the plugin uses there as in the game.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/release.cmake)

# Zephyrlens-<main build's version>-translators-kit.zip, built by the `release` target from the
# preview `console` and the modules of the variants `main_tag` and `older_tag`, rooted at the
# folder it unpacks into:
#   zephyrlens-console.exe            the preview and the check, linked statically
#   README.txt                        from dist/translators-kit/README.txt.in, CR LF line ends
#   Zephyrlens_Translation.ini        the template
#   runtime-<runtime>/Zephyrlens.dll  each build, where the preview looks for it: beside itself
#   scenarios/*.json                  the worlds for --scenario
# No PDBs: a translator has no use for them, and the player archives carry them.
function(zephyrlens_add_translators_kit console main_tag older_tag)
    set(ZEPHYRLENS_KIT_VERSION "${ZEPHYRLENS_VARIANT_${main_tag}_PLUGIN_VERSION}")
    set(ZEPHYRLENS_MAIN_RUNTIME "${ZEPHYRLENS_VARIANT_${main_tag}_RUNTIME}")
    set(ZEPHYRLENS_OLDER_RUNTIME "${ZEPHYRLENS_VARIANT_${older_tag}_RUNTIME}")
    set(readme "${CMAKE_CURRENT_BINARY_DIR}/translators-kit/README.txt")
    # Notepad before Windows 10 shows a file of LF line ends as one line.
    configure_file("${PROJECT_SOURCE_DIR}/dist/translators-kit/README.txt.in" "${readme}" @ONLY
                   NEWLINE_STYLE CRLF)

    set(template "${PROJECT_SOURCE_DIR}/dist/Zephyrlens_Translation.ini")
    file(GLOB scenarios CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/scenarios/*.json")
    set(archive "${ZEPHYRLENS_RELEASE_DIR}/Zephyrlens-${ZEPHYRLENS_KIT_VERSION}-translators-kit.zip")
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/release-translators-kit")
    set(entries zephyrlens-console.exe README.txt Zephyrlens_Translation.ini)
    set(copy_builds "")
    set(modules "")
    foreach(tag IN ITEMS ${main_tag} ${older_tag})
        zephyrlens_module_folder(dir ${tag})
        set(folder "runtime-${ZEPHYRLENS_VARIANT_${tag}_RUNTIME}")
        list(APPEND copy_builds
             COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/${folder}"
             COMMAND "${CMAKE_COMMAND}" -E copy "${dir}/Zephyrlens.dll" "${stage}/${folder}")
        list(APPEND entries "${folder}/Zephyrlens.dll")
        list(APPEND modules zephyrlens_plugin_${tag} "${dir}/Zephyrlens.dll")
    endforeach()
    foreach(scenario IN LISTS scenarios)
        get_filename_component(name "${scenario}" NAME)
        list(APPEND entries "scenarios/${name}")
    endforeach()
    zephyrlens_zip_commands(pack "${archive}" "${stage}" ${entries})
    add_custom_command(
        OUTPUT "${archive}"
        COMMAND "${CMAKE_COMMAND}" -E rm -rf "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${stage}/scenarios" "${ZEPHYRLENS_RELEASE_DIR}"
        COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${console}>" "${readme}" "${template}"
                "${stage}"
        COMMAND "${CMAKE_COMMAND}" -E copy ${scenarios} "${stage}/scenarios"
        ${copy_builds}
        ${pack}
        DEPENDS ${console} ${modules} "${readme}" "${template}" ${scenarios}
        COMMENT "Packing ${archive}"
        VERBATIM)

    add_custom_target(zephyrlens_translators_kit_release DEPENDS "${archive}")
    if(NOT TARGET release)
        add_custom_target(release)
    endif()
    add_dependencies(release zephyrlens_translators_kit_release)
endfunction()
