# Shared by run.sh and test.sh: install what is missing, then configure and build into build/.
MT_PACKAGES="qt6-base-dev qt6-svg-dev libsodium-dev zlib1g-dev libx11-dev cmake g++ make pkg-config xvfb xauth breeze-icon-theme poppler-utils"
# What the end-to-end suite (tests/e2e/) needs besides: a window manager, key presses, screenshots,
# PDF text, LibreOffice for the converter's real round trip and a notification area (trayer).
MT_E2E_PACKAGES="python3 openbox xdotool x11-apps x11-utils imagemagick poppler-utils libreoffice-writer-nogui fonts-dejavu-core trayer"

# Installs what is missing of the given packages (of MT_PACKAGES when none are given).
mt_install_packages() {
    missing=""
    for p in ${*:-$MT_PACKAGES}; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -q || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q $missing
}

mt_build() {
    jobs=$(nproc 2>/dev/null || echo 4)
    cmake -S "$MT_ROOT" -B "$MT_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$MT_ROOT/build" -j "$jobs"
}
