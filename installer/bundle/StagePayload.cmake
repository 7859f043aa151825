# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the payload sources and the generated payload files into one folder for 7zz.
#   cmake -DSOURCE_DIR=... -DSTAGE_DIR=... -DEXTRA_FILES="payload/path=file;..." -P StagePayload.cmake
file(REMOVE_RECURSE "${STAGE_DIR}")
file(MAKE_DIRECTORY "${STAGE_DIR}")
file(COPY "${SOURCE_DIR}/" DESTINATION "${STAGE_DIR}")
foreach(entry IN LISTS EXTRA_FILES)
    string(FIND "${entry}" "=" equals)
    if(equals LESS 1)
        message(FATAL_ERROR "ZINTRO_PAYLOAD_FILES entry without \"<payload path>=<file>\": ${entry}")
    endif()
    string(SUBSTRING "${entry}" 0 ${equals} payload_path)
    math(EXPR file_start "${equals} + 1")
    string(SUBSTRING "${entry}" ${file_start} -1 source_file)
    get_filename_component(target_dir "${STAGE_DIR}/${payload_path}" DIRECTORY)
    file(MAKE_DIRECTORY "${target_dir}")
    file(COPY_FILE "${source_file}" "${STAGE_DIR}/${payload_path}")
endforeach()
