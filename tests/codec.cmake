# The compression library: the codec in memory, the real liborvane.so and orvane-pack, without Qt.
# The benchmark's drawn maps are inputs of the tests too.
add_executable(orvane_codec_tests codec_test.cpp codec_library_test.cpp pack_streams_test.cpp pack_run.h
  ${CMAKE_CURRENT_LIST_DIR}/../bench/map_bitmap.cpp)
target_include_directories(orvane_codec_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../bench)
target_link_libraries(orvane_codec_tests PRIVATE orvane_codec_core orvane_codec_model GTest::gtest_main
  ${CMAKE_DL_LIBS})
target_compile_definitions(orvane_codec_tests PRIVATE
  ORVANE_CODEC_LIBRARY="$<TARGET_FILE:orvane_codec>"
  ORVANE_PACK="$<TARGET_FILE:orvane-pack>")
add_dependencies(orvane_codec_tests orvane_codec orvane-pack)
gtest_discover_tests(orvane_codec_tests DISCOVERY_TIMEOUT 60)
orvane_test_whole(orvane_codec_tests)

# The same codec tests over the codec built without its SSE2 helpers.
add_executable(orvane_codec_portable_tests codec_test.cpp ${CMAKE_CURRENT_LIST_DIR}/../bench/map_bitmap.cpp)
target_include_directories(orvane_codec_portable_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../bench)
target_link_libraries(orvane_codec_portable_tests PRIVATE orvane_codec_core_portable orvane_codec_model
  GTest::gtest_main)
gtest_discover_tests(orvane_codec_portable_tests TEST_PREFIX "Portable." DISCOVERY_TIMEOUT 60)
orvane_test_whole(orvane_codec_portable_tests)

# The editor's loader, finding the library beside the test program as beside the editor.
add_executable(orvane_codec_client_tests codec_client_test.cpp)
target_link_libraries(orvane_codec_client_tests PRIVATE orvane_core GTest::gtest_main)
add_dependencies(orvane_codec_client_tests orvane_codec)
gtest_discover_tests(orvane_codec_client_tests
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  DISCOVERY_TIMEOUT 60)
orvane_test_whole(orvane_codec_client_tests)
