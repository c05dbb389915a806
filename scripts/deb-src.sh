# Sourced by the scripts that unpack Debian source packages (web-deps, recast-source): apt-get
# source needs deb-src entries, and a fresh machine has only deb ones.
#
#   enable_deb_src CMD...   adds deb-src entries copied from the deb ones, writing them through
#                           CMD (e.g. "sudo tee", or "tee" as root); returns 0 if it added them
#                           (apt-get update is then due), 1 if there were some already, and exits
#                           with a message when there is no deb entry to copy.

has_deb_src() {
    grep -Eqs '^[[:space:]]*Types:(.*[[:space:]])?deb-src([[:space:]]|$)' /etc/apt/sources.list.d/*.sources ||
        grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list
}

enable_deb_src() {
    has_deb_src && return 1
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        printf '%s: enabling Debian source packages (%s)\n' "${0##*/}" /etc/apt/sources.list.d/isle-deb-src.sources >&2
        sed -E 's/^([[:space:]]*Types:).*/\1 deb-src/' /etc/apt/sources.list.d/debian.sources |
            "$@" /etc/apt/sources.list.d/isle-deb-src.sources >/dev/null
    elif grep -Eqs '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list; then
        printf '%s: enabling Debian source packages (%s)\n' "${0##*/}" /etc/apt/sources.list.d/isle-deb-src.list >&2
        sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list |
            "$@" /etc/apt/sources.list.d/isle-deb-src.list >/dev/null
    else
        printf '%s: error: no Debian archive entry in /etc/apt to copy as deb-src\n' "${0##*/}" >&2
        exit 1
    fi
    return 0
}
