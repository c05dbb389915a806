# The browser page: the window program linked for the web, its data, and the page's own files,
# all in ISLE_WEB_OUT (build/web by default): the folder a server hands out, nothing else in it.

set(ISLE_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the browser page is written")
set(web ${CMAKE_SOURCE_DIR}/app/web)

# The data the page needs: the game's scenes and templates, its art and the fonts. Not the
# marketing scenes or the tools that make scenes.
file(GLOB ISLE_WEB_SCENES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/*.json)
file(GLOB ISLE_WEB_TEMPLATES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/scenes/templates/*.json)
list(FILTER ISLE_WEB_TEMPLATES EXCLUDE REGEX ".*/marketing\\.json$")
file(GLOB ISLE_WEB_SPRITES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sprites/*.svg)
set(ISLE_WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                   /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(ISLE_WEB_DATA_ARGS "")
foreach(f ${ISLE_WEB_SCENES} ${ISLE_WEB_TEMPLATES} ${ISLE_WEB_SPRITES})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${f})
    list(APPEND ISLE_WEB_DATA_ARGS "--preload-file=${f}@/${rel}")
endforeach()
foreach(f ${ISLE_WEB_FONTS})
    if(NOT EXISTS ${f})
        message(FATAL_ERROR "isle: the page needs ${f} (Debian's fonts-dejavu-core)")
    endif()
    list(APPEND ISLE_WEB_DATA_ARGS "--preload-file=${f}@${f}")
endforeach()

# `$` in a flag does not survive CMake and Ninja; a response file carries it. SDL's sound starts
# its audio context through autoResumeAudioContext, which waits for the player's first touch,
# and calls the mixer through dynCall.
file(WRITE ${CMAKE_BINARY_DIR}/web-library.rsp
     "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['$autoResumeAudioContext','$dynCall']\n")

set_target_properties(isle PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${ISLE_WEB_OUT}
    LINK_DEPENDS "${web}/pre.js;${ISLE_WEB_SCENES};${ISLE_WEB_TEMPLATES};${ISLE_WEB_SPRITES}")
target_link_options(isle PRIVATE
    "@${CMAKE_BINARY_DIR}/web-library.rsp"
    -sENVIRONMENT=web,node      # the page, and Node for the headless run
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=['FS','UTF8ToString','dynCall']
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=2
    -lidbfs.js
    "--pre-js=${web}/pre.js"
    ${ISLE_WEB_DATA_ARGS})

# The page's own files beside the program, copied again whenever they change.
foreach(f index.html manifest.webmanifest icon.svg icon-192.png icon-512.png)
    configure_file(${web}/${f} ${ISLE_WEB_OUT}/${f} COPYONLY)
endforeach()
# The offline cache's name carries the build's stamp, so a new build is never shadowed.
add_custom_command(TARGET isle POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOUT=${ISLE_WEB_OUT} -DTEMPLATE=${web}/sw.js
            -P ${web}/StampWorker.cmake
    VERBATIM)
