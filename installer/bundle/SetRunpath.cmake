# SPDX-License-Identifier: GPL-3.0-or-later
# Copies a program or library of the build and gives the copy the RUNPATH it has once
# installed, relative to its own folder, so that nothing installed looks into the build tree.
#   cmake -DSOURCE=... -DOUTPUT=... -DRUNPATH='$ORIGIN/...' -P SetRunpath.cmake
get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${output_dir}")
file(COPY_FILE "${SOURCE}" "${OUTPUT}")
file(RPATH_SET FILE "${OUTPUT}" NEW_RPATH "${RUNPATH}")
