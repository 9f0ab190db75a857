# The skin: every PNG picture of the client, drawn as SVG and rendered at build time with
# rsvg-convert (librsvg2-bin). Included by res/CMakeLists.txt; for each picture it adds a rule
# whose output is ${MORVANE_PNG_DIR}/<id>.png and lists the id in MORVANE_SKIN_RENDERED_IDS.
#
# The buttons share templates (*.svg.in): one drawing per kind of button, with the colours of
# the normal, hover and pressed looks filled in here, so the three looks stay one design.
#
# Style: dark, warm leather-brown panels with gold edges and a red accent; Chinese labels in
# WenQuanYi Micro Hei, the Latin name in Liberation Serif.

find_program(MORVANE_RSVG_CONVERT rsvg-convert)
if(NOT MORVANE_RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert not found: install librsvg2-bin (scripts/install-deps.sh)")
endif()

set(MORVANE_SKIN_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MORVANE_SKIN_SVG_DIR ${CMAKE_CURRENT_BINARY_DIR}/skin_svg)
file(MAKE_DIRECTORY ${MORVANE_SKIN_SVG_DIR})
file(READ ${MORVANE_SKIN_SOURCE_DIR}/title_rows.svg.in MORVANE_SKIN_TITLE_ROWS)

# morvane_skin_picture(<id> <template> [NAME VALUE]...)
#   Fills the template's @NAME@ fields and renders it to ${MORVANE_PNG_DIR}/<id>.png at the
#   size the drawing declares.
function(morvane_skin_picture id template)
  set(args ${ARGN})
  list(LENGTH args count)
  while(count GREATER 1)
    list(POP_FRONT args name value)
    set(${name} "${value}")
    math(EXPR count "${count} - 2")
  endwhile()
  set(svg ${MORVANE_SKIN_SVG_DIR}/${id}.svg)
  configure_file(${MORVANE_SKIN_SOURCE_DIR}/${template} ${svg} @ONLY)
  add_custom_command(OUTPUT ${MORVANE_PNG_DIR}/${id}.png
    COMMAND ${MORVANE_RSVG_CONVERT} --format=png -o ${MORVANE_PNG_DIR}/${id}.png ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering skin picture ${id}"
    VERBATIM)
  set(MORVANE_SKIN_RENDERED_IDS ${MORVANE_SKIN_RENDERED_IDS} ${id} PARENT_SCOPE)
endfunction()

# ---- Main frame title strip: left piece, 2-pixel middle tile, right piece ----
foreach(piece "203;203;title_left" "172;2;title_mid" "206;92;title_right")
  list(GET piece 0 id)
  list(GET piece 1 width)
  list(GET piece 2 name)
  string(REPLACE "@W@" ${width} rows "${MORVANE_SKIN_TITLE_ROWS}")
  morvane_skin_picture(${id} ${name}.svg.in TITLE_ROWS "${rows}")
endforeach()

# ---- Title-bar buttons, 28 x 26: normal, hover, pressed ----
set(glyph_minimize "<path d='M9 17.5 H19'/>")
set(glyph_maximize "<rect x='8.8' y='7.8' width='10.4' height='9.4'/><path d='M8.8 8.6 H19.2' stroke-width='2.4'/>")
set(glyph_restore "<rect x='8.3' y='10.3' width='8.4' height='7.4'/><path d='M11.3 10.3 V7.3 H19.7 V14.7 H16.7'/>")
set(glyph_close "<path d='M9.2 7.7 L18.8 17.3 M18.8 7.7 L9.2 17.3'/>")
#            kind      normal hover pressed
foreach(button "minimize;209;210;230" "maximize;220;213;228" "restore;221;217;229" "close;207;208;227")
  list(GET button 0 kind)
  list(GET button 1 normal)
  list(GET button 2 hover)
  list(GET button 3 pressed)
  set(hover_plate "#c9a45c")
  set(hover_opacity 0.2)
  set(hover_glyph "#fff3d2")
  if(kind STREQUAL "close")
    set(hover_plate "#9c2a20")  # closing is the one red button
    set(hover_opacity 0.92)
    set(hover_glyph "#ffffff")
  endif()
  morvane_skin_picture(${normal} title_button.svg.in GLYPH_PATH "${glyph_${kind}}"
    PLATE_FILL "#000000" PLATE_OPACITY 0 PLATE_STROKE "#000000" PLATE_STROKE_OPACITY 0 GLYPH "#cfae68" SHIFT 0)
  morvane_skin_picture(${hover} title_button.svg.in GLYPH_PATH "${glyph_${kind}}"
    PLATE_FILL ${hover_plate} PLATE_OPACITY ${hover_opacity} PLATE_STROKE "#e8cf8e" PLATE_STROKE_OPACITY 0.55
    GLYPH ${hover_glyph} SHIFT 0)
  morvane_skin_picture(${pressed} title_button.svg.in GLYPH_PATH "${glyph_${kind}}"
    PLATE_FILL "#000000" PLATE_OPACITY 0.5 PLATE_STROKE "#8a6a35" PLATE_STROKE_OPACITY 0.8 GLYPH "#b08f4f"
    SHIFT 1)
endforeach()

# ---- Tool buttons, 24 high: an icon and a Chinese label ----
set(icon_server "<circle cx='6' cy='6' r='5'/><path d='M1 6 H11 M6 1 C3.5 3.5 3.5 8.5 6 11 M6 1 C8.5 3.5 8.5 8.5 6 11'/>")
set(icon_boss "<path d='M0.5 6 C2.5 2.2 9.5 2.2 11.5 6 C9.5 9.8 2.5 9.8 0.5 6 Z'/><circle cx='6' cy='6' r='1.6'/><path d='M1.5 11 L10.5 1'/>")
set(icon_fullscreen "<path d='M0.5 4 V0.5 H4 M8 0.5 H11.5 V4 M11.5 8 V11.5 H8 M4 11.5 H0.5 V8'/>")
set(icon_refresh "<path d='M10.6 4.2 A5 5 0 1 0 11 7.5'/><path d='M11 0.8 V4.6 H7.2'/>")
set(icon_clean "<path d='M2 3.5 H10 M4.5 3.5 V1.5 H7.5 V3.5 M3 3.5 L3.7 11 H8.3 L9 3.5 M5 5.5 V9.5 M7 5.5 V9.5'/>")
# (CMake counts bytes, not characters: the label's length is given.)
#            kind       width label  chars normal hover pressed
foreach(button "server;59;选服;2;211;212;231" "boss;97;老板键;3;223;215;233" "fullscreen;86;全屏;2;224;214;234"
               "refresh;78;刷新;2;226;219;236" "clean;78;清除缓存;4;252;253;261")
  list(GET button 0 kind)
  list(GET button 1 width)
  list(GET button 2 label)
  list(GET button 3 chars)
  # Icon and label centred together: 12 px icon, 4 px gap, 12 px per character.
  math(EXPR block "12 + 4 + 12 * ${chars}")
  math(EXPR icon_x "(${width} - ${block}) / 2")
  math(EXPR text_x "${icon_x} + 16 + 6 * ${chars}")
  math(EXPR inner "${width} - 3")
  math(EXPR highlight "${width} - 6")
  set(common W ${width} INNER_W ${inner} HIGHLIGHT_W ${highlight} ICON "${icon_${kind}}" TEXT "${label}")
  list(GET button 4 id)
  morvane_skin_picture(${id} tool_button.svg.in ${common} FACE_TOP "#3a2a1d" FACE_BOTTOM "#1b130d"
    BORDER "#7d5f31" HIGHLIGHT 0.08 LABEL "#e3c47c" ICON_X ${icon_x} ICON_Y 6 TEXT_X ${text_x} TEXT_Y 16.5)
  list(GET button 5 id)
  morvane_skin_picture(${id} tool_button.svg.in ${common} FACE_TOP "#5a3f27" FACE_BOTTOM "#2c1e13"
    BORDER "#e6c270" HIGHLIGHT 0.16 LABEL "#fff1c8" ICON_X ${icon_x} ICON_Y 6 TEXT_X ${text_x} TEXT_Y 16.5)
  list(GET button 6 id)
  math(EXPR pressed_icon_x "${icon_x} + 1")
  math(EXPR pressed_text_x "${text_x} + 1")
  morvane_skin_picture(${id} tool_button.svg.in ${common} FACE_TOP "#0f0a07" FACE_BOTTOM "#231910"
    BORDER "#9c7a3f" HIGHLIGHT 0 LABEL "#c9a45c" ICON_X ${pressed_icon_x} ICON_Y 7 TEXT_X ${pressed_text_x}
    TEXT_Y 17.5)
endforeach()

# ---- Overlay: the veil tile and four spinner frames ----
morvane_skin_picture(275 veil.svg)
foreach(frame 0 1 2 3)
  math(EXPR id "276 + ${frame}")
  math(EXPR angle "45 * ${frame}")
  morvane_skin_picture(${id} spinner.svg.in ANGLE ${angle})
endforeach()

# ---- Message box: background, close cross, OK (314 / 313) and cancel (312 / 311) ----
morvane_skin_picture(304 message_box.svg)
morvane_skin_picture(316 box_close.svg)
morvane_skin_picture(314 dialog_button.svg.in TEXT "确定" FACE_TOP "#e2c17a" FACE_BOTTOM "#9a7335"
  BORDER "#f6e2a8" HIGHLIGHT 0.35 LABEL "#2a1a0c")
morvane_skin_picture(313 dialog_button.svg.in TEXT "确定" FACE_TOP "#f4dc9c" FACE_BOTTOM "#b88c45"
  BORDER "#fff3cf" HIGHLIGHT 0.5 LABEL "#1e1208")
morvane_skin_picture(312 dialog_button.svg.in TEXT "取消" FACE_TOP "#3a2a1d" FACE_BOTTOM "#1b130d"
  BORDER "#8a6a35" HIGHLIGHT 0.08 LABEL "#e3c47c")
morvane_skin_picture(311 dialog_button.svg.in TEXT "取消" FACE_TOP "#5a3f27" FACE_BOTTOM "#2c1e13"
  BORDER "#e6c270" HIGHLIGHT 0.16 LABEL "#fff1c8")

# ---- Login popup: minimise 24 x 24 (320 / 321 / 322) and close 28 x 28 (323 / 324 / 325) ----
set(popup_minimize "<path d='M7 15.5 H17'/>")
set(popup_close "<path d='M9 9 L19 19 M19 9 L9 19'/>")
foreach(button "minimize;24;320;321;322" "close;28;323;324;325")
  list(GET button 0 kind)
  list(GET button 1 size)
  math(EXPR inner "${size} - 2")
  set(common S ${size} INNER ${inner} GLYPH_PATH "${popup_${kind}}")
  set(hover_plate "#3b2a1c")
  if(kind STREQUAL "close")
    set(hover_plate "#8f2a20")
  endif()
  list(GET button 2 id)
  morvane_skin_picture(${id} popup_button.svg.in ${common} PLATE "#1d150f" BORDER "#8a6a35" GLYPH "#d9b468" SHIFT 0)
  list(GET button 3 id)
  morvane_skin_picture(${id} popup_button.svg.in ${common} PLATE ${hover_plate} BORDER "#e6c270" GLYPH "#fff3d2"
    SHIFT 0)
  list(GET button 4 id)
  morvane_skin_picture(${id} popup_button.svg.in ${common} PLATE "#0d0906" BORDER "#9c7a3f" GLYPH "#b08f4f" SHIFT 1)
endforeach()

# ---- Launcher picture, 1600 x 800, shaped by its alpha channel ----
morvane_skin_picture(319 launcher.svg)

# ---- Application icon 273: every size of MORVANE_ICON_SIZES in one .ico (${GEN_DIR}/morvane.ico) ----
add_executable(skin_icon_pack ${MORVANE_SKIN_SOURCE_DIR}/icon_pack.cpp)
target_link_libraries(skin_icon_pack PRIVATE PkgConfig::CAIRO)
set(icon_sizes)
foreach(size IN LISTS MORVANE_ICON_SIZES)
  set(S ${size})
  set(RIM 3)
  set(SPARK 0.8)
  if(size EQUAL 16)
    set(RIM 0)  # too fine to show at 16 pixels
    set(SPARK 0)
  endif()
  configure_file(${MORVANE_SKIN_SOURCE_DIR}/app_icon.svg.in ${MORVANE_SKIN_SVG_DIR}/icon${size}.svg @ONLY)
  add_custom_command(OUTPUT ${MORVANE_SKIN_SVG_DIR}/icon${size}.png
    COMMAND ${MORVANE_RSVG_CONVERT} --format=png -o ${MORVANE_SKIN_SVG_DIR}/icon${size}.png
      ${MORVANE_SKIN_SVG_DIR}/icon${size}.svg
    DEPENDS ${MORVANE_SKIN_SVG_DIR}/icon${size}.svg
    VERBATIM)
  list(APPEND icon_sizes ${MORVANE_SKIN_SVG_DIR}/icon${size}.png)
endforeach()
add_custom_command(OUTPUT ${GEN_DIR}/morvane.ico
  COMMAND skin_icon_pack ${GEN_DIR}/morvane.ico ${icon_sizes}
  DEPENDS skin_icon_pack ${icon_sizes}
  COMMENT "Packing application icon 273"
  VERBATIM)

# ---- Review: `cmake --build build --target skin_preview_images` renders the skin through the
# platform's own GDI and GDI+ into build/res/skin_review/ (title strip, message box, overlay,
# spinner, launcher, popup buttons). ----
add_executable(skin_preview ${MORVANE_SKIN_SOURCE_DIR}/preview.cpp)
target_link_libraries(skin_preview PRIVATE platform_gdiplus platform_gdi platform_com platform_core PkgConfig::CAIRO)
set(skin_png_files)
foreach(id IN LISTS MORVANE_SKIN_RENDERED_IDS)
  list(APPEND skin_png_files ${MORVANE_PNG_DIR}/${id}.png)
endforeach()
add_custom_target(skin_preview_images
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/skin_review
  COMMAND skin_preview ${MORVANE_PNG_DIR} ${CMAKE_CURRENT_BINARY_DIR}/skin_review
  DEPENDS ${skin_png_files}
  VERBATIM)
