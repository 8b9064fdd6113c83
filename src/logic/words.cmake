# SPDX-FileCopyrightText: 2026 TirnelaPlus developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The words of "Wyrazy" in tirnela_logic: their list, their pictures taken out of Debian's Noto
# Color Emoji at build time (the same bitmaps on Linux and Windows, whatever Qt draws of colour
# fonts there, and some 3 kB each where the font is 11 MB), the font's licence beside the Windows
# program and the recordings beside the executable of the build folder.

set(words_list ${PROJECT_SOURCE_DIR}/data/wyrazy.tsv)
set(TIRNELA_EMOJI_FONT /usr/share/fonts/truetype/noto/NotoColorEmoji.ttf CACHE FILEPATH
    "Noto Color Emoji, whose bitmaps are the words' pictures (Debian's fonts-noto-color-emoji)")
set(TIRNELA_EMOJI_LICENCE /usr/share/doc/fonts-noto-color-emoji/copyright CACHE FILEPATH
    "The font's copyright file, with the SIL Open Font License")
foreach(needed TIRNELA_EMOJI_FONT TIRNELA_EMOJI_LICENCE)
    if(NOT EXISTS ${${needed}})
        message(FATAL_ERROR "No ${${needed}}: install fonts-noto-color-emoji")
    endif()
endforeach()
find_program(PYTHON3 NAMES python3 REQUIRED)

# The pictures the list names, one for each word with an emoji, known when CMake reads the list.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${words_list})
file(STRINGS ${words_list} lines ENCODING UTF-8 REGEX "^[^#].*\t.*\t.+")
set(pictures_folder ${CMAKE_CURRENT_BINARY_DIR}/obrazki)
set(pictures)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "\t.*" "" word "${line}")
    string(REPLACE "-" "" word "${word}")
    list(APPEND pictures ${pictures_folder}/${word}.png)
endforeach()
set(picture_tool ${PROJECT_SOURCE_DIR}/tools/emoji-pictures.py)
add_custom_command(OUTPUT ${pictures}
    COMMAND ${PYTHON3} ${picture_tool} ${words_list} ${TIRNELA_EMOJI_FONT} ${pictures_folder}
    DEPENDS ${picture_tool} ${words_list} ${TIRNELA_EMOJI_FONT} VERBATIM)

qt_add_resources(tirnela_logic words
    PREFIX /
    BASE ${PROJECT_SOURCE_DIR}/data
    FILES ${words_list})
qt_add_resources(tirnela_logic pictures
    PREFIX /obrazki
    BASE ${pictures_folder}
    FILES ${pictures})

# debian/copyright carries the licence on Linux; the Windows folder has the font's own file.
if(WIN32)
    install(FILES ${TIRNELA_EMOJI_LICENCE} DESTINATION . RENAME Noto-Color-Emoji.txt)
    return()
endif()

file(GLOB word_sounds CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Zasoby/Wyrazy/*.wav)
set(copied_word_sounds)
foreach(sound IN LISTS word_sounds)
    get_filename_component(name ${sound} NAME)
    set(copy ${PROJECT_BINARY_DIR}/Zasoby/Wyrazy/${name})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${sound} ${copy}
                       DEPENDS ${sound} VERBATIM)
    list(APPEND copied_word_sounds ${copy})
endforeach()
add_custom_target(tirnela_word_sounds ALL DEPENDS ${copied_word_sounds})
