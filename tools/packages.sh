# Sourced by play.sh and test.sh: installs the Debian packages the game, its
# build and its tests need, but only those that are missing, so a machine
# that has them all is never touched (and needs no network or root).

VOIDRAKE_PACKAGES=(
    cmake g++ make pkg-config
    liballegro4-dev                 # the game library, with dat and pat2dat
    libgtest-dev googletest libbenchmark-dev nlohmann-json3-dev
    xvfb xdotool x11-apps imagemagick python3   # end-to-end tests in a private X server
    freepats                        # instrument patches for the music
    alsa-utils libasound2-plugins   # the tests record the game's sound through ALSA
    clang                           # the fuzz targets
)

ensure_packages() {
    local missing=() package
    for package in "${VOIDRAKE_PACKAGES[@]}"; do
        dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null | grep -q '^ii' ||
            missing+=("$package")
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
}
