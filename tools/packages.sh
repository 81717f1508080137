# Sourced by play.sh, test.sh and package.sh: installs the Debian packages
# the game, its build and its tests need, but only those that are missing, so
# a machine that has them all is never touched (and needs no network or root).

VOIDRAKE_PACKAGES=(
    cmake g++ make pkg-config
    liballegro4-dev                 # the game library, with dat and pat2dat
    libgtest-dev googletest libbenchmark-dev nlohmann-json3-dev
    valgrind                        # callgrind's header, for the benchmarks
    xvfb xdotool x11-apps imagemagick python3   # end-to-end tests in a private X server
    librsvg2-bin                    # rsvg-convert: the league test renders its page's plots
    freepats                        # instrument patches for the music
    alsa-utils libasound2-plugins   # the tests record the game's sound through ALSA
    desktop-file-utils appstream    # the install test checks the menu entry and metainfo
    man-db                          # the install test reads the installed man pages
    clang libclang-rt-14-dev        # the fuzz targets (libFuzzer and the sanitizers' runtimes)
)

# What tools/package.sh needs besides: the .deb's dependencies and its checks.
VOIDRAKE_PACKAGE_TOOLS=(dpkg-dev file lintian)

# ensure_packages [PACKAGE...]: installs the missing ones of VOIDRAKE_PACKAGES
# and of the packages named. Returns nonzero, with a message saying what to
# run as root, when they are missing and cannot be installed.
ensure_packages() {
    local missing=() package
    for package in "${VOIDRAKE_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root, then run this again:" >&2
            echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
}
