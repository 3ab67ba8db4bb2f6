# Initial cache for the end-to-end test build:
#   cmake -S . -B build-e2e -C tests/e2e/test-build.cmake
# The program lets WebKitWebDriver drive it, installs servers from the local
# release site the tests start on a fixed loopback port, and trusts only test
# keys whose private halves are in tests/e2e/fixtures/ (test-only, never used
# for a real release).
set(KORVANE_AUTOMATION ON CACHE BOOL "" FORCE)
set(KORVANE_RELEASE_DOWNLOADS_BASE "https://127.0.0.1:47443/downloads/" CACHE STRING "" FORCE)
# Public half of fixtures/test-release-signing-key.pem.
set(KORVANE_RELEASE_SIGNING_KEY "NsqmYDgfjsdopbyH3+9+XK2/RFCNh+ygcahJN1wtHPs=" CACHE STRING "" FORCE)
# Public half of fixtures/test-update-signing-key.pem.
set(KORVANE_UPDATE_PUBLIC_KEY "DAMl6dEBrtqk5XyXXAUZC3ijZeSLwLFSDWGrofrpWp8=" CACHE STRING "" FORCE)
