# Installs the build into a scratch prefix and checks that the data folder came along.
# Run as: cmake -DBUILD=<build dir> -DPREFIX=<scratch> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "install failed: ${rc}")
endif()
foreach(f bin/chimewick share/chimewick/lang/korean.txt share/chimewick/help/index.html
          share/chimewick/help/ko/index.html share/chimewick/img/img19.bmp share/chimewick/ring.wav
          share/chimewick/sound/napal.wav share/chimewick/about/logo.png)
    if(NOT EXISTS "${PREFIX}/${f}")
        message(FATAL_ERROR "not installed: ${f}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
