# The game database and the text table, built into ${TORVANE_RESOURCES_DIR}.
# KELVData.db is made from the readable seed script by a small tool linked
# with SQLite, so the build needs no sqlite3 command-line program.

add_executable(seeddb ${CMAKE_SOURCE_DIR}/tools/seeddb.cpp)
target_compile_options(seeddb PRIVATE ${TORVANE_WARNINGS})
target_link_libraries(seeddb PRIVATE PkgConfig::SQLITE3)

set(_db_script ${CMAKE_CURRENT_SOURCE_DIR}/data/KELVData.sql)
set(_db_file ${TORVANE_RESOURCES_DIR}/KELVData.db)
set(_words_src ${CMAKE_CURRENT_SOURCE_DIR}/ChineseWords.xml)
set(_words_file ${TORVANE_RESOURCES_DIR}/ChineseWords.xml)

add_custom_command(
  OUTPUT ${_db_file}
  COMMAND seeddb ${_db_script} ${_db_file}
  DEPENDS seeddb ${_db_script}
  COMMENT "Building KELVData.db from the seed script"
  VERBATIM)

add_custom_command(
  OUTPUT ${_words_file}
  COMMAND ${CMAKE_COMMAND} -E copy ${_words_src} ${_words_file}
  DEPENDS ${_words_src}
  COMMENT "Copying ChineseWords.xml"
  VERBATIM)

add_custom_target(torvane_database DEPENDS ${_db_file} ${_words_file})
add_dependencies(torvane_resources torvane_database)
