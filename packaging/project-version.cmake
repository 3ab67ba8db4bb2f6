# Included right after the project() call (CMAKE_PROJECT_korvane_admin_INCLUDE):
# records the project version for scripts/package.
file(WRITE "${CMAKE_BINARY_DIR}/project-version" "${PROJECT_VERSION}\n")
