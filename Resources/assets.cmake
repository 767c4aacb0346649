# Stand-in assets: tools/assetgen draws every picture of the manifests
# (Resources/assets/manifest*.txt), the particle property lists, the bitmap
# fonts and the sounds into ${TORVANE_RESOURCES_DIR}, and copies in the font
# face and the font table. A stamp file makes it run again whenever a
# manifest, the font table or the tool changes.

file(GLOB _assetgen_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assetgen/*.cpp)
add_executable(torvane_assetgen ${_assetgen_srcs})
target_compile_options(torvane_assetgen PRIVATE ${TORVANE_WARNINGS} -O2)
find_package(ZLIB REQUIRED)
# Pictures are written by the tool's own PNG encoder (zlib), faster than the
# default one; the tests read them back with SDL2_image.
target_link_libraries(torvane_assetgen PRIVATE PkgConfig::SDL2 PkgConfig::SDL2_TTF ZLIB::ZLIB Threads::Threads)
set_target_properties(torvane_assetgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

find_file(TORVANE_CJK_FONT wqy-microhei.ttc
  PATHS /usr/share/fonts/truetype/wqy NO_DEFAULT_PATH)
if(NOT TORVANE_CJK_FONT)
  message(FATAL_ERROR "wqy-microhei.ttc not found: install fonts-wqy-microhei (tools/deps.sh)")
endif()

set(_assets_dir ${CMAKE_CURRENT_SOURCE_DIR}/assets)
file(GLOB _asset_manifests CONFIGURE_DEPENDS ${_assets_dir}/manifest*.txt)
# The stamp stays out of the generated tree, which ships as it is.
set(_assets_stamp ${CMAKE_BINARY_DIR}/CMakeFiles/torvane_assets.stamp)
add_custom_command(
  OUTPUT ${_assets_stamp}
  COMMAND $<TARGET_FILE:torvane_assetgen>
          --manifests ${_assets_dir}
          --out ${TORVANE_RESOURCES_DIR}
          --font ${TORVANE_CJK_FONT}
          --fonts-table ${_assets_dir}/fonts.txt
  COMMAND ${CMAKE_COMMAND} -E touch ${_assets_stamp}
  DEPENDS torvane_assetgen ${_asset_manifests} ${_assets_dir}/fonts.txt ${TORVANE_CJK_FONT}
  COMMENT "Drawing the stand-in assets into ${TORVANE_RESOURCES_DIR}"
  VERBATIM)
add_custom_target(torvane_assets DEPENDS ${_assets_stamp})
add_dependencies(torvane_resources torvane_assets)
